// The edge-loop walk: the ring of each regular vertex's neighbours in face order, and the edge across it.
#include "modelling/qmesh/qmesh_edge_loop.h"

#include <vector>

namespace {

// What one pass knows of a vertex.
struct LoopVertex {
  int valence = 0;
  int selectedEdges = 0;
  // Up to four neighbours in face order, and the edge to each.
  int32_t ring[4] = {-1, -1, -1, -1};
  int32_t ringEdge[4] = {-1, -1, -1, -1};
  bool ringSelected[4] = {false, false, false, false};
  int ringLength = 0;

  bool Continues() const { return valence == 4 && selectedEdges == 1; }

  // The pair of neighbours around the vertex in one face, merged into the ring. A full ring already
  // closes the fan: a later face only repeats two of its neighbours.
  void Merge(int32_t previous, int32_t next) {
    if (ringLength == 4) return;
    if (ringLength == 0) {
      ring[0] = previous;
      ring[1] = next;
      ringLength = 2;
    } else if (next == ring[0]) {
      for (int k = ringLength; k > 0; --k) ring[k] = ring[k - 1];
      ring[0] = previous;
      ++ringLength;
    } else if (previous == ring[ringLength - 1]) {
      ring[ringLength++] = next;
    } else {
      ring[2] = previous;
      ring[3] = next;
      ringLength = 4;
    }
  }
};

bool OnePass(QMeshTables& t) {
  std::vector<LoopVertex> loop(t.Vertices().size());
  for (const QMeshEdge& e : t.Edges())
    for (int32_t end : {e.lower, e.higher}) {
      ++loop[static_cast<size_t>(end)].valence;
      if (e.flags & edge_flags::kSelected) ++loop[static_cast<size_t>(end)].selectedEdges;
    }
  for (const QMeshFace& f : t.Faces()) {
    const int n = f.CornerCount();
    for (int k = 0; k < n; ++k) {
      LoopVertex& v = loop[static_cast<size_t>(f.vertex[k])];
      if (v.Continues()) v.Merge(f.vertex[(k + n - 1) % n], f.vertex[(k + 1) % n]);
    }
  }
  for (int32_t i = 0; i < t.EdgeCount(); ++i) {
    const QMeshEdge& e = t.Edges()[static_cast<size_t>(i)];
    for (auto [end, other] : {std::pair{e.lower, e.higher}, std::pair{e.higher, e.lower}}) {
      LoopVertex& v = loop[static_cast<size_t>(end)];
      if (v.ringLength != 4 || !v.Continues()) continue;
      for (int k = 0; k < 4; ++k)
        if (v.ring[k] == other) {
          v.ringEdge[k] = i;
          v.ringSelected[k] = (e.flags & edge_flags::kSelected) != 0;
        }
    }
  }
  bool selected = false;
  const std::span<QMeshEdge> edges = t.MutableEdges();
  for (const LoopVertex& v : loop) {
    if (v.ringLength != 4 || !v.Continues()) continue;
    for (int m = 0; m < 4; ++m) {
      if (!v.ringSelected[m]) continue;
      const int32_t across = v.ringEdge[(m + 2) & 3];
      if (across != -1 && !(edges[static_cast<size_t>(across)].flags & edge_flags::kSelected)) {
        edges[static_cast<size_t>(across)].flags |= edge_flags::kSelected;
        selected = true;
      }
      break;
    }
  }
  return selected;
}

}  // namespace

bool SelectAlongEdges(QMeshTables& t, bool repeat) {
  bool any = false;
  while (OnePass(t)) {
    any = true;
    if (!repeat) break;
  }
  return any;
}
