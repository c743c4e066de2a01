// Mirror extrusion and edge extrusion on the quad-mesh tables: the counts, closed and consistently wound
// results, and edges with faces on both sides or none.
#include "modelling/qmesh/qmesh_mirror.h"

#include <gtest/gtest.h>

#include "modelling/qmesh/qmesh_edge_extrusion.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::ClosedAndOriented;
using qmesh_test::Counts;
using qmesh_test::CountsOf;
using qmesh_test::LoneQuad;
using qmesh_test::Sound;

void SelectEdge(QMeshTables& t, int32_t a, int32_t b) {
  const int32_t e = t.FindEdge(a, b);
  ASSERT_NE(e, -1);
  t.MutableEdges()[static_cast<size_t>(e)].flags |= edge_flags::kSelected;
}

TEST(QMeshMirror, LoneQuadBecomesAClosedBoxWithItsMirror) {
  QMeshTables t = LoneQuad(1);
  MirrorExtrudeTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{8, 12, 6}));
  EXPECT_TRUE(Sound(t));
  EXPECT_TRUE(ClosedAndOriented(t));
  for (int32_t i = 4; i < 8; ++i) EXPECT_EQ(t.Vertices()[static_cast<size_t>(i)].position.x, -1);
  // The mirror is the original with x negated and turned over.
  EXPECT_EQ(t.Faces()[1].vertex[0], 6);
  EXPECT_EQ(t.Faces()[1].vertex[2], 4);
}

TEST(QMeshMirror, ClosedMeshOnlyGainsItsCopyAndEmptyMeshNothing) {
  QMeshTables cube = qmesh_test::Cube();
  MirrorExtrudeTables(cube);
  EXPECT_EQ(CountsOf(cube), (Counts{16, 24, 12}));
  EXPECT_TRUE(Sound(cube));
  QMeshTables empty;
  MirrorExtrudeTables(empty);
  EXPECT_EQ(CountsOf(empty), (Counts{0, 0, 0}));
}

TEST(QMeshMirror, TheSizeIsKnownBeforeTheExtrusion) {
  QMeshTables open = qmesh_test::Grid(3, 2);
  // A loose edge and a dangling vertex are copied, but joined to nothing.
  open.AddVertex(Vec3{9, 9, 9});
  open.AddEdge(0, open.VertexCount() - 1);
  struct Case {
    const char* what;
    QMeshTables tables;
  } cases[] = {{"lone quad", LoneQuad(1)}, {"grid", open}, {"cube", qmesh_test::Cube()}, {"empty", QMeshTables()}};
  for (Case& c : cases) {
    const QMeshSize predicted = MirrorExtrudedSize(c.tables);
    MirrorExtrudeTables(c.tables);
    EXPECT_EQ((Counts{static_cast<int32_t>(predicted.vertices), static_cast<int32_t>(predicted.edges),
                      static_cast<int32_t>(predicted.faces)}),
              CountsOf(c.tables))
        << c.what;
  }
}

TEST(QMeshMirror, FacesMeetingAtAVertexAloneGetWallsMeetingAlongOneEdge) {
  QMeshTables t;
  for (const Vec3& p : {Vec3{0, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 1, 1}, Vec3{-1, 0, 1}, Vec3{-1, -1, 1}}) t.AddVertex(p);
  t.AddFace({{0, 1, 2, 2}, {}, 0});
  t.AddFace({{0, 3, 4, 4}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  MirrorExtrudeTables(t);
  // Each triangle's three sides get a wall; the four walls at vertex 0 share the edge to its mirror.
  EXPECT_EQ(CountsOf(t), (Counts{10, 6 * 2 + 5, 2 * 2 + 6}));
  EXPECT_TRUE(CheckInvariants(t, FacesPerEdge::Any).ok());
  EXPECT_NE(CheckInvariants(t).reason().find("has 4 faces"), std::string::npos);
}

TEST(QMeshMirror, OrientationsTellEachEdgesFaceDirections) {
  QMeshTables t = LoneQuad();
  t.AddVertex(Vec3{5, 5, 5});
  t.AddEdge(0, 4);
  const std::vector<uint8_t> o = EdgeOrientations(t, t.FaceCount());
  EXPECT_EQ(o[static_cast<size_t>(t.FindEdge(0, 1))], edge_orientation::kForward);
  EXPECT_EQ(o[static_cast<size_t>(t.FindEdge(0, 3))], edge_orientation::kBackward);
  EXPECT_EQ(o[static_cast<size_t>(t.FindEdge(0, 4))], 0);
  t.AddFace({{1, 0, 3, 2}, {0, 0, 0, 0}, 0});
  EXPECT_EQ(EdgeOrientations(t, t.FaceCount())[static_cast<size_t>(t.FindEdge(0, 1))], 3);
  EXPECT_EQ(EdgeOrientations(t, 1)[static_cast<size_t>(t.FindEdge(0, 1))], edge_orientation::kForward);
}

TEST(QMeshEdgeExtrusion, BorderEdgeOfALoneQuadGrowsAQuadWoundLikeTheFirst) {
  QMeshTables t = LoneQuad();
  SelectEdge(t, 1, 2);
  EXPECT_EQ(ExtrudeSelectedEdges(t), 2);
  EXPECT_EQ(CountsOf(t), (Counts{6, 7, 2}));
  EXPECT_TRUE(Sound(t));
  // The shared edge is run once each way.
  int forward = 0, backward = 0;
  for (const QMeshFace& f : t.Faces())
    ForEachSide(f, [&](int32_t a, int32_t b, int) {
      forward += a == 1 && b == 2;
      backward += a == 2 && b == 1;
    });
  EXPECT_EQ(forward, 1);
  EXPECT_EQ(backward, 1);
  // Only the copy is selected, over the two new vertices, which are selected with the old ends.
  int selectedEdges = 0;
  for (const QMeshEdge& e : t.Edges())
    if (e.flags & edge_flags::kSelected) {
      ++selectedEdges;
      EXPECT_EQ(e.lower, 4);
      EXPECT_EQ(e.higher, 5);
    }
  EXPECT_EQ(selectedEdges, 1);
  for (int32_t v : {1, 2, 4, 5}) EXPECT_TRUE(t.Vertices()[static_cast<size_t>(v)].flags & vertex_flags::kSelected);
}

TEST(QMeshEdgeExtrusion, LooseAndInteriorEdgesAreCopiedWithoutAFace) {
  QMeshTables loose;
  loose.AddVertex(Vec3{0, 0, 0});
  loose.AddVertex(Vec3{1, 0, 0});
  loose.AddEdge(0, 1);
  SelectEdge(loose, 0, 1);
  EXPECT_EQ(ExtrudeSelectedEdges(loose), 2);
  EXPECT_EQ(CountsOf(loose), (Counts{4, 2, 0}));

  QMeshTables grid = qmesh_test::Grid(2, 1);
  SelectEdge(grid, 1, 4);  // between the two quads
  EXPECT_EQ(ExtrudeSelectedEdges(grid), 2);
  EXPECT_EQ(CountsOf(grid), (Counts{8, 8, 2}));
  EXPECT_TRUE(Sound(grid));

  QMeshTables cloned = LoneQuad();
  SelectEdge(cloned, 0, 1);
  SelectEdge(cloned, 1, 2);
  EXPECT_EQ(CloneSelectedEdges(cloned), 3);
  EXPECT_EQ(CountsOf(cloned), (Counts{7, 6, 1}));
  EXPECT_TRUE(Sound(cloned));
}

}  // namespace
