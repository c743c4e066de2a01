// The topology pass of the quad-mesh tables: per-vertex edge lists, face counts of edges, interior bits.
#include <algorithm>
#include <vector>

#include "modelling/qmesh/qmesh_tables.h"

void QMeshTables::UpdateTopology() {
  if (!topologyDirty_) return;
  topologyDirty_ = false;
  for (QMeshVertex& v : vertices_) {
    v.firstEdge = -1;
    v.flags |= vertex_flags::kInterior;
  }
  for (size_t i = 0; i < edges_.size(); ++i) {
    QMeshEdge& e = edges_[i];
    e.flags &= ~(edge_flags::kOneFace | edge_flags::kInterior);
    QMeshVertex& lower = vertices_[static_cast<size_t>(e.lower)];
    e.next = lower.firstEdge;
    lower.firstEdge = static_cast<int32_t>(i);
  }
  for (const QMeshFace& face : faces_) {
    ForEachSide(face, [this](int32_t a, int32_t b, int) {
      const int32_t low = std::min(a, b), high = std::max(a, b);
      for (int32_t i = vertices_[static_cast<size_t>(low)].firstEdge; i != -1;
           i = edges_[static_cast<size_t>(i)].next) {
        QMeshEdge& e = edges_[static_cast<size_t>(i)];
        if (e.higher != high) continue;
        e.flags |= (e.flags & edge_flags::kOneFace) ? edge_flags::kInterior : edge_flags::kOneFace;
        return;
      }
    });
  }
  // Boundary and loose edges make their ends boundary vertices; a vertex on no edge at all is loose.
  std::vector<uint8_t> onEdge(vertices_.size(), 0);
  for (const QMeshEdge& e : edges_) {
    onEdge[static_cast<size_t>(e.lower)] = onEdge[static_cast<size_t>(e.higher)] = 1;
    if (e.flags & edge_flags::kInterior) continue;
    vertices_[static_cast<size_t>(e.lower)].flags &= ~vertex_flags::kInterior;
    vertices_[static_cast<size_t>(e.higher)].flags &= ~vertex_flags::kInterior;
  }
  for (size_t i = 0; i < vertices_.size(); ++i)
    if (!onEdge[i]) vertices_[i].flags &= ~vertex_flags::kInterior;
}
