// The mirror extrusion of a quad mesh across x = 0, and the edge orientations it stitches by.
#include "modelling/qmesh/qmesh_mirror.h"

#include <utility>

std::vector<uint8_t> EdgeOrientations(const QMeshTables& t, int32_t faceCount) {
  std::vector<uint8_t> orientation(t.Edges().size(), 0);
  for (int32_t i = 0; i < faceCount && i < t.FaceCount(); ++i) {
    ForEachSide(t.Faces()[static_cast<size_t>(i)], [&](int32_t a, int32_t b, int) {
      const int32_t e = t.FindEdge(a, b);
      if (e == -1) return;
      orientation[static_cast<size_t>(e)] |= a < b ? edge_orientation::kForward : edge_orientation::kBackward;
    });
  }
  return orientation;
}

namespace {

// The border edges that one face runs along in one direction, with that direction: each is joined to its
// mirror. The topology pass runs first, for the interior bits.
struct BorderEdge {
  int32_t edge;
  uint8_t orientation;
};
std::vector<BorderEdge> BorderEdgesToJoin(QMeshTables& t) {
  t.MarkTopologyDirty();
  t.UpdateTopology();
  const std::vector<uint8_t> orientation = EdgeOrientations(t, t.FaceCount());
  std::vector<BorderEdge> border;
  for (int32_t j = 0; j < t.EdgeCount(); ++j) {
    const uint8_t o = orientation[static_cast<size_t>(j)];
    if ((t.Edges()[static_cast<size_t>(j)].flags & edge_flags::kInterior) ||
        (o != edge_orientation::kForward && o != edge_orientation::kBackward))
      continue;
    border.push_back({j, o});
  }
  return border;
}

}  // namespace

QMeshSize MirrorExtrudedSize(QMeshTables& t) {
  const std::vector<BorderEdge> border = BorderEdgesToJoin(t);
  // Each joining quad adds the edges from its two ends to their mirrors, shared by the quads on either side.
  std::vector<uint8_t> joined(static_cast<size_t>(t.VertexCount()), 0);
  int64_t ends = 0;
  for (const BorderEdge& b : border)
    for (int32_t end : {t.Edges()[static_cast<size_t>(b.edge)].lower, t.Edges()[static_cast<size_t>(b.edge)].higher})
      if (!joined[static_cast<size_t>(end)]++) ++ends;
  return {2 * int64_t{t.VertexCount()}, 2 * int64_t{t.EdgeCount()} + ends,
          2 * int64_t{t.FaceCount()} + static_cast<int64_t>(border.size())};
}

void JoinEdgeToCopy(QMeshTables& t, uint8_t orientation, int32_t a, int32_t b, int32_t a2, int32_t b2) {
  if (orientation == edge_orientation::kForward)
    t.AddQuad(b, a, a2, b2);
  else if (orientation == edge_orientation::kBackward)
    t.AddQuad(a, b, b2, a2);
}

void MirrorExtrudeTables(QMeshTables& t) {
  // The border is found before the copy: the copy's vertices touch none of the original's.
  const std::vector<BorderEdge> border = BorderEdgesToJoin(t);
  const int32_t n = t.VertexCount(), cornerCount = t.CornerCount(), edgeCount = t.EdgeCount();
  const int32_t faceCount = t.FaceCount();
  t.ReserveGeometry(2 * static_cast<size_t>(n), 2 * static_cast<size_t>(cornerCount),
                    3 * static_cast<size_t>(edgeCount), 2 * static_cast<size_t>(faceCount) + border.size());
  for (int32_t i = 0; i < n; ++i) {
    QMeshVertex v = t.Vertices()[static_cast<size_t>(i)];
    v.position.x = -v.position.x;
    t.AddVertex(v);
  }
  for (int32_t i = 0; i < cornerCount; ++i) {
    QMeshCorner c = t.Corners()[static_cast<size_t>(i)];
    c.vertex += n;
    t.AddCorner(c);
  }
  for (int32_t i = 0; i < edgeCount; ++i) {
    const QMeshEdge e = t.Edges()[static_cast<size_t>(i)];
    t.AddEdge(e.lower + n, e.higher + n);
  }
  for (int32_t i = 0; i < faceCount; ++i) {
    QMeshFace f = t.Faces()[static_cast<size_t>(i)];
    for (int k = 0; k < 4; ++k) {
      f.vertex[k] += n;
      f.corner[k] += cornerCount;
    }
    const int other = f.IsTriangle() ? 1 : 2;
    std::swap(f.vertex[0], f.vertex[other]);
    std::swap(f.corner[0], f.corner[other]);
    t.AddFace(f);
  }
  for (const BorderEdge& b : border) {
    const QMeshEdge e = t.Edges()[static_cast<size_t>(b.edge)];
    JoinEdgeToCopy(t, b.orientation, e.lower, e.higher, e.lower + n, e.higher + n);
  }
  t.SortEdges();
}
