// Edge cloning and extrusion on the quad-mesh tables.
#include "modelling/qmesh/qmesh_edge_extrusion.h"

#include <vector>

#include "modelling/qmesh/qmesh_mirror.h"

namespace {

// Each selected edge below the old edge count, with its copy.
struct Copied {
  int32_t original;
  int32_t copy;
};

// The steps shared by both operations; the copies in table order.
std::vector<Copied> CloneSelected(QMeshTables& t, int32_t& verticesAdded) {
  const int32_t n = t.VertexCount(), edgeCount = t.EdgeCount();
  for (QMeshVertex& v : t.MutableVertices()) v.flags &= ~vertex_flags::kSelected;
  std::vector<Copied> copied;
  for (int32_t i = 0; i < edgeCount; ++i) {
    const QMeshEdge e = t.Edges()[static_cast<size_t>(i)];
    if (!(e.flags & edge_flags::kSelected)) continue;
    const int32_t copy = t.AddEdge(e.lower, e.higher);
    t.MutableVertices()[static_cast<size_t>(e.lower)].flags |= vertex_flags::kSelected;
    t.MutableVertices()[static_cast<size_t>(e.higher)].flags |= vertex_flags::kSelected;
    const std::span<QMeshEdge> edges = t.MutableEdges();
    edges[static_cast<size_t>(i)].flags &= ~edge_flags::kSelected;
    edges[static_cast<size_t>(copy)].flags |= edge_flags::kSelected;
    copied.push_back({i, copy});
  }
  std::vector<int32_t> copyOf(static_cast<size_t>(n), -1);
  for (int32_t v = 0; v < n; ++v)
    if (t.Vertices()[static_cast<size_t>(v)].flags & vertex_flags::kSelected)
      copyOf[static_cast<size_t>(v)] = t.AddVertex(t.Vertices()[static_cast<size_t>(v)]);
  verticesAdded = t.VertexCount() - n;
  const std::span<QMeshEdge> edges = t.MutableEdges();
  for (size_t i = static_cast<size_t>(edgeCount); i < edges.size(); ++i) {
    // Copies of vertices come in the order of the originals, so the lower end stays the lower.
    edges[i].lower = copyOf[static_cast<size_t>(edges[i].lower)];
    edges[i].higher = copyOf[static_cast<size_t>(edges[i].higher)];
  }
  return copied;
}

}  // namespace

int32_t CloneSelectedEdges(QMeshTables& t) {
  int32_t added = 0;
  CloneSelected(t, added);
  return added;
}

int32_t ExtrudeSelectedEdges(QMeshTables& t) {
  const int32_t faceCount = t.FaceCount();
  int32_t added = 0;
  const std::vector<Copied> copied = CloneSelected(t, added);
  const std::vector<uint8_t> orientation = EdgeOrientations(t, faceCount);
  for (const Copied& c : copied) {
    const QMeshEdge e = t.Edges()[static_cast<size_t>(c.original)];
    const QMeshEdge k = t.Edges()[static_cast<size_t>(c.copy)];
    JoinEdgeToCopy(t, orientation[static_cast<size_t>(c.original)], e.lower, e.higher, k.lower, k.higher);
  }
  t.SortEdges();
  return added;
}
