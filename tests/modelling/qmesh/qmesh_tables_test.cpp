// The quad-mesh tables: element operations, the hashed look-ups, deletion and merging, and the topology pass.
#include "modelling/qmesh/qmesh_tables.h"

#include <gtest/gtest.h>

#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Grid;
using qmesh_test::Sound;

// The vertices are spread along x, vertex i at (i, 0, 0), with no edges, corners or faces.
QMeshTables Points(int count) {
  QMeshTables t;
  for (int i = 0; i < count; ++i) t.AddVertex(Vec3{static_cast<float>(i), 0, 0});
  return t;
}

TEST(QMeshTables, StartWithTheDefaultChartAndNothingElse) {
  const QMeshTables t;
  ASSERT_EQ(t.ChartCount(), 1);
  EXPECT_EQ(t.Charts()[0].name, "Default");
  EXPECT_EQ(t.Charts()[0].type, MappingType::Front);
  // A new table set holds the Default chart and no elements of any kind.
  EXPECT_EQ(t.VertexCount() + t.CornerCount() + t.EdgeCount() + t.FaceCount(), 0);
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, EdgesStoreTheLowerEndFirstAndSortingDropsRepeats) {
  QMeshTables t = Points(6);
  // AddEdge returns the new edge's index, and it stores the pair lower first whichever order it is
  // given.
  EXPECT_EQ(t.AddEdge(5, 2), 0);
  EXPECT_EQ(t.Edges()[0].lower, 2);
  EXPECT_EQ(t.Edges()[0].higher, 5);
  t.AddEdge(1, 3);
  t.AddEdge(2, 5);
  t.AddEdge(4, 0);
  t.AddEdge(3, 1);
  // Before sorting, the table holds the repeats (2, 5) and (3, 1). Look-up still finds the first
  // edge of each pair, at indices 0 and 1.
  EXPECT_EQ(t.FindEdge(5, 2), 0) << "the first of the pair";
  EXPECT_EQ(t.FindEdge(3, 1), 1);
  EXPECT_EQ(t.FindEdge(0, 5), -1);
  // A negative vertex gives -1, the same as a pair with no edge.
  EXPECT_EQ(t.FindEdge(-1, 2), -1);
  // The kept edge of a repeated pair is the first: it still carries its selection.
  t.MutableEdges()[0].flags = edge_flags::kSelected;
  // Sorting orders edges by lower then higher vertex and keeps one edge of each pair. Edge 0, the
  // (2, 5) that carries the flag, ends at index 2.
  t.SortEdges();
  ASSERT_EQ(t.EdgeCount(), 3);
  const std::pair<int, int> expected[] = {{0, 4}, {1, 3}, {2, 5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.Edges()[i].lower, expected[i].first) << i;
    EXPECT_EQ(t.Edges()[i].higher, expected[i].second) << i;
    EXPECT_EQ(t.FindEdge(expected[i].second, expected[i].first), i);
  }
  EXPECT_EQ(t.Edges()[2].flags, edge_flags::kSelected);
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, CornersAreFoundByVertexAndChartFromTheStart) {
  QMeshTables t = Points(3);
  t.AddChart({});
  // Corners are keyed by vertex and chart. Vertex 2 gets a new corner for each chart, and asking
  // again for chart 0 finds corner 0.
  EXPECT_EQ(t.FindOrAddCorner(2, 0), 0);
  EXPECT_EQ(t.FindOrAddCorner(2, 1), 1);
  EXPECT_EQ(t.FindOrAddCorner(2, 0), 0);
  EXPECT_EQ(t.Corners()[1].inUse, 1);
  // A corner moved to another vertex is found under its new vertex, not its old one.
  t.MutableCorners()[0].vertex = 1;
  // After corner 0 is moved to vertex 1, the look-up finds it there. Vertex 2 then has no corner
  // in chart 0, so a new corner 2 is made.
  EXPECT_EQ(t.FindOrAddCorner(1, 0), 0);
  EXPECT_EQ(t.FindOrAddCorner(2, 0), 2);
  // From a later start the earlier corner does not count.
  EXPECT_EQ(t.FindOrAddCorner(1, 0, 1), 3);
}

TEST(QMeshTables, RotatedFacesStartAtTheirSmallestVertex) {
  struct Case {
    int32_t in[4];
    int32_t out[4];
  };
  // Each face is rotated so that its smallest vertex comes first, and the cyclic order is kept.
  // With a repeated 0, as in 1, 0, 0, 2, the rotation starts at the first 0. A triangle written
  // with its last vertex repeated is left as given.
  const Case cases[] = {{{3, 1, 2, 0}, {0, 3, 1, 2}},
                        {{2, 3, 0, 1}, {0, 1, 2, 3}},
                        {{1, 0, 0, 2}, {0, 0, 2, 1}},
                        {{0, 1, 2, 2}, {0, 1, 2, 2}}};
  for (const Case& c : cases) {
    QMeshTables t = Points(4);
    t.AddFaceRotated(c.in[0], c.in[1], c.in[2], c.in[3]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.Faces()[0].vertex[k], c.out[k]) << c.in[0] << c.in[1] << c.in[2] << c.in[3];
  }
}

TEST(QMeshTables, AddQuadJoinsTheSidesItIsGivenAndSharesCorners) {
  QMeshTables t = Points(6);
  t.AddEdge(0, 1);
  t.AddEdge(2, 3);
  // AddQuad adds the sides 1-2 and 3-0 that are not yet there. The second quad adds 2-4 and 5-3,
  // giving 7 edges in all. One corner per vertex is shared by both quads, so there are 6 corners.
  t.AddQuad(0, 1, 2, 3);
  t.AddEdge(4, 5);
  t.AddQuad(3, 2, 4, 5);
  // Sorting runs before the check, since it drops any repeated side.
  t.SortEdges();
  EXPECT_EQ(t.EdgeCount(), 7);
  EXPECT_EQ(t.CornerCount(), 6) << "vertices 2 and 3 share their corners";
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, RebuildEdgesAndResetCornersMakeASoundMesh) {
  QMeshTables t = Grid(3, 2);
  // A 3 x 2 grid has 3 edges in each of its 3 rows of vertices and 2 edges in each of its 4
  // columns: 9 + 8 = 17.
  EXPECT_EQ(t.EdgeCount(), 3 * 3 + 4 * 2);
  EXPECT_EQ(t.CornerCount(), t.VertexCount());
  EXPECT_TRUE(Sound(t));
  t.RebuildEdges();
  EXPECT_EQ(t.EdgeCount(), 17) << "rebuilding adds no repeated edge";
}

TEST(QMeshTables, EdgesFromFacesMatchEveryEdgeAppendedAndSorted) {
  // The 4 x 3 grid has vertices 0 to 19 and 4 x 4 + 5 x 3 = 31 edges. The two triangles with
  // vertex 20 bring the new sides 19-0, 0-20, 19-20, 3-20 and 4-20, while 4-3 is a grid edge
  // already. Building the edges from faces must equal appending every side and then sorting.
  QMeshTables built = Grid(4, 3);
  built.AddVertex(Vec3{9, 9, 9});
  built.AddFace({{19, 0, 20, 20}, {}, 0});
  built.AddFace({{4, 3, 20, 20}, {}, 0});
  QMeshTables appended = built;
  built.EdgesFromFaces();
  appended.MutableEdges();
  for (const QMeshFace& f : appended.Faces())
    ForEachSide(f, [&](int32_t a, int32_t b, int) { appended.AddEdge(a, b); });
  appended.SortEdges();
  EXPECT_EQ(built.EdgeCount(), 31 + 5) << "the grid's edges and five new ones";
  EXPECT_EQ(built.Edges(), appended.Edges());
}

TEST(QMeshTables, DeletingAVertexTakesItsEdgesFacesAndCornersAndRenumbers) {
  QMeshTables t = Grid(2, 2);
  // The centre vertex (4) is on all four faces.
  t.DeleteVertex(4);
  EXPECT_EQ(t.VertexCount(), 8);
  EXPECT_EQ(t.FaceCount(), 0);
  EXPECT_EQ(t.EdgeCount(), 8) << "the border ring";
  EXPECT_EQ(t.CornerCount(), 8);
  EXPECT_EQ(t.Vertices()[4].position, (Vec3{2, 0, 1}));
  EXPECT_EQ(t.Corners()[4].vertex, 4);
  EXPECT_NE(t.FindEdge(4, 7), -1) << "(5, 8) renumbered";
  EXPECT_TRUE(Sound(t));

  QMeshTables corner = Grid(2, 2);
  // Corner vertex 0 lies on one face only, so three faces stay. The out-of-range index 99 then
  // changes nothing.
  corner.DeleteVertex(0);
  EXPECT_EQ(corner.FaceCount(), 3);
  EXPECT_TRUE(Sound(corner));
  corner.DeleteVertex(99);
  EXPECT_EQ(corner.VertexCount(), 8);
}

TEST(QMeshTables, LooseVertexSweepForgetsEarlierMarks) {
  QMeshTables t = Points(4);
  t.AddEdge(0, 1);
  // A mark left from an earlier sweep must not save vertex 3.
  t.MutableVertices()[3].flags = vertex_flags::kMarked;
  // Only vertices 0 and 1 are on an edge. The sweep must clear the stale kMarked on vertex 3
  // before marking, or vertex 3 would survive.
  t.RemoveLooseVertices();
  EXPECT_EQ(t.VertexCount(), 2);
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, UnusedCornersGoAndFacesFollow) {
  QMeshTables t = Grid(1, 1);
  t.AddCorner({0.5f, 0.5f, 2, 0, 0});
  // In Grid(1, 1) the face's vertex[1] is 2, so the new corner 4 belongs to it. Vertex 2's old
  // corner is then unused and is removed, and the face's index is renumbered to follow its corner.
  t.MutableFaces()[0].corner[1] = 4;
  t.RemoveUnusedCorners();
  EXPECT_EQ(t.CornerCount(), 4);
  EXPECT_EQ(t.Corners()[t.Faces()[0].corner[1]].u, 0.5f);
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, AppendingAMeshAppendsItsChartsAndOffsetsEveryIndex) {
  QMeshTables a = Grid(1, 1);
  QMeshTables b = Grid(2, 1);
  b.SetSingleChart({MappingType::Sphere, "Ball", {}});
  b.AddChart({MappingType::Top, "Lid", {}});
  b.MutableFaces()[1].chart = 1;
  for (int k = 0; k < 4; ++k) b.MutableFaces()[1].corner[k] = b.FindOrAddCorner(b.Faces()[1].vertex[k], 1);
  b.RemoveUnusedCorners();
  // a's charts come first, so b's Ball and Lid become charts 1 and 2, and b's face that used chart
  // 1 now uses 2. b's faces are added after a's one face, and their vertices are offset by a's 4,
  // so b's vertex 0 becomes 4.
  a.AppendMesh(b);
  EXPECT_EQ(a.VertexCount(), 4 + 6);
  EXPECT_EQ(a.FaceCount(), 3);
  ASSERT_EQ(a.ChartCount(), 3);
  EXPECT_EQ(a.Charts()[1].name, "Ball");
  EXPECT_EQ(a.Faces()[2].chart, 2);
  EXPECT_EQ(a.Faces()[1].vertex[0], 4);
  EXPECT_TRUE(Sound(a));
  // A mesh appended to itself doubles.
  a.AppendMesh(a);
  EXPECT_EQ(a.FaceCount(), 6);
  EXPECT_EQ(a.ChartCount(), 6);
  EXPECT_TRUE(Sound(a));
}

TEST(QMeshTables, ReversingFacesTwiceRestoresThem) {
  QMeshTables t = Grid(2, 1);
  t.AddVertex(Vec3{5, 5, 5});
  t.AddFace({{0, 1, 6, 6}, {0, 1, t.FindOrAddCorner(6, 0), t.FindOrAddCorner(6, 0)}, 0});
  t.RebuildEdges();
  const QMeshTables before = t;
  // A quad's new first vertex is its old third. The triangle 0, 1, 6, 6 becomes 1, 0, 6, 6, so its
  // repeated last vertex stays last.
  t.ReverseFaces();
  EXPECT_EQ(t.Faces()[0].vertex[0], before.Faces()[0].vertex[2]);
  EXPECT_EQ(t.Faces()[2].vertex[0], 1) << "a triangle swaps its first two";
  EXPECT_TRUE(Sound(t));
  t.ReverseFaces();
  EXPECT_EQ(t.Faces(), before.Faces());
}

TEST(QMeshTables, TopologyMarksInteriorAndBoundaryElements) {
  QMeshTables t = Grid(2, 2);
  const int32_t loose = t.AddVertex(Vec3{9, 9, 9});
  const int32_t dangling = t.AddVertex(Vec3{8, 8, 8});
  t.AddEdge(dangling, 0);
  t.SortEdges();
  // Adding the vertices and the edge left the topology dirty; UpdateTopology makes it clean.
  ASSERT_TRUE(t.IsTopologyDirty());
  t.UpdateTopology();
  EXPECT_FALSE(t.IsTopologyDirty());
  for (int32_t v = 0; v < t.VertexCount(); ++v)
    EXPECT_EQ((t.Vertices()[v].flags & vertex_flags::kInterior) != 0, v == 4) << v;
  EXPECT_FALSE(t.Vertices()[loose].flags & vertex_flags::kInterior);
  const QMeshEdge& inner = t.Edges()[t.FindEdge(1, 4)];
  EXPECT_TRUE(inner.flags & edge_flags::kInterior);
  const QMeshEdge& border = t.Edges()[t.FindEdge(0, 1)];
  EXPECT_EQ(border.flags & (edge_flags::kOneFace | edge_flags::kInterior), edge_flags::kOneFace);
  // An edge on no face gets neither kOneFace nor kInterior.
  EXPECT_EQ(t.Edges()[t.FindEdge(dangling, 0)].flags, 0);
  // Every edge is on its lower vertex's list.
  for (int32_t e = 0; e < t.EdgeCount(); ++e) {
    bool found = false;
    // Each vertex's firstEdge starts a chain through the edges' next fields, ending at -1. Each
    // edge must be reached from its lower vertex.
    for (int32_t i = t.Vertices()[t.Edges()[e].lower].firstEdge; i != -1; i = t.Edges()[i].next) found |= i == e;
    EXPECT_TRUE(found) << e;
  }
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshTables, EveryChangeMarksTheTopologyDirty) {
  QMeshTables t = Grid(1, 1);
  // Updates the topology and reports whether that cleared the dirty mark, so each step below
  // starts clean.
  auto clean = [&] {
    t.UpdateTopology();
    return !t.IsTopologyDirty();
  };
  ASSERT_TRUE(clean());
  t.AddVertex(Vec3{});
  EXPECT_TRUE(t.IsTopologyDirty());
  ASSERT_TRUE(clean());
  // Taking a mutable reference marks the topology dirty even when nothing is written through it.
  t.MutableFaces();
  EXPECT_TRUE(t.IsTopologyDirty());
  ASSERT_TRUE(clean());
  t.MutableEdges();
  EXPECT_TRUE(t.IsTopologyDirty());
  ASSERT_TRUE(clean());
  t.ReverseFaces();
  EXPECT_TRUE(t.IsTopologyDirty());
  ASSERT_TRUE(clean());
  t.DeleteVertex(4);
  EXPECT_TRUE(t.IsTopologyDirty());
}

TEST(QMeshTables, TheInvariantCheckerNamesEachOffence) {
  struct Case {
    const char* what;
    void (*spoil)(QMeshTables&);
    const char* reason;
  };
  // Each case spoils a sound Grid(2, 2), which has 9 vertices and one chart. The checker must fail
  // with a reason containing the fragment given. Copying face 0 twice puts three faces on each of
  // its sides.
  const Case cases[] = {
      {"three faces on an edge",
       [](QMeshTables& t) {
         const QMeshFace f = t.Faces()[0];
         t.AddFace(f);
         t.AddFace(f);
       },
       "faces"},
      {"repeated edge", [](QMeshTables& t) { t.MutableEdges()[0] = t.Edges()[1]; }, "repeats"},
      {"side without edge",
       [](QMeshTables& t) {
         // Edge 0 is overwritten with a pair the faces do not use, so one of their sides is left
         // with no edge.
         t.MutableEdges()[0] = {0, 8, 0, -1};
       },
       "has no edge"},
      {"corner of another vertex", [](QMeshTables& t) { t.MutableFaces()[0].corner[0] = t.Faces()[0].corner[1]; },
       "belongs to vertex"},
      {"chart out of range", [](QMeshTables& t) { t.MutableFaces()[0].chart = 3; }, "names chart 3 of 1"},
      {"corner chart differs",
       [](QMeshTables& t) {
         // Face 0 is moved to the new chart while its corners stay in chart 0.
         t.AddChart({});
         t.MutableFaces()[0].chart = 1;
       },
       "another chart"},
      {"edge backwards", [](QMeshTables& t) { std::swap(t.MutableEdges()[0].lower, t.MutableEdges()[0].higher); },
       "lower to the higher"},
      {"vertex out of range", [](QMeshTables& t) { t.MutableEdges()[0].higher = 40; }, "names vertex 40 of 9"},
      {"bad mapping type", [](QMeshTables& t) { t.MutableCharts()[0].type = static_cast<MappingType>(9); },
       "mapping type 9"},
      {"vertex named twice",
       [](QMeshTables& t) {
         QMeshFace& f = t.MutableFaces()[0];
         f.vertex[1] = f.vertex[0];
         // The corner is repeated along with the vertex, so the only offence is the vertex named
         // twice.
         f.corner[1] = f.corner[0];
       },
       "names a vertex twice"},
  };
  for (const Case& c : cases) {
    QMeshTables t = Grid(2, 2);
    c.spoil(t);
    const Status checked = CheckInvariants(t);
    EXPECT_FALSE(checked.ok()) << c.what;
    EXPECT_NE(checked.reason().find(c.reason), std::string::npos) << c.what << ": " << checked.reason();
  }
}

}  // namespace
