// Quad-mesh selection: edge loops, growing, converting and inverting, with and without Hide Interior.
#include <gtest/gtest.h>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_subdivision.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Grid;

// Fixture for the selection tests: it holds the QMesh by value, and through WithScene it has a
// scene current while the test runs. The helpers put a table set into the mesh and start it with a
// single edge or a single vertex selected.
class QMeshSelection : public qmesh_test::WithScene {
 protected:
  // A mesh of these tables with the edge (a, b) alone selected, in edge mode.
  void StartWithEdge(const QMeshTables& tables, int32_t a, int32_t b) {
    mesh.Tables() = tables;
    const int32_t e = mesh.Tables().FindEdge(a, b);
    // A failed ASSERT inside this void helper ends only the helper. The test then goes on with no
    // edge selected, and its counts fail instead.
    ASSERT_NE(e, -1);
    // The flag is set straight in the edge table, and the mode is then switched to Edges. Edge
    // operations do nothing in any other mode, as the last test shows.
    mesh.Tables().MutableEdges()[static_cast<size_t>(e)].flags |= edge_flags::kSelected;
    mesh.SetSelectionMode(SelectionMode::Edges);
  }
  void StartWithVertex(const QMeshTables& tables, int32_t v) {
    mesh.Tables() = tables;
    mesh.SelectSingleVertex(v);
  }
  int SelectedEdges() const {
    int n = 0;
    // The masked flag test gives a bool, which adds 0 or 1 to the count.
    for (const QMeshEdge& e : mesh.Tables().Edges()) n += (e.flags & edge_flags::kSelected) != 0;
    return n;
  }
  int SelectedVertices() const {
    int n = 0;
    for (const QMeshVertex& v : mesh.Tables().Vertices()) n += (v.flags & vertex_flags::kSelected) != 0;
    return n;
  }
  bool EdgeSelected(int32_t a, int32_t b) const {
    const int32_t e = mesh.Tables().FindEdge(a, b);
    // The -1 test short-circuits before the index is used, so a pair with no edge reads as
    // unselected rather than indexing out of range.
    return e != -1 && (mesh.Tables().Edges()[static_cast<size_t>(e)].flags & edge_flags::kSelected);
  }

  QMesh mesh;
};

// On a 4 x 4 grid vertex (row r, column c) is 5r + c.
TEST_F(QMeshSelection, EdgeLoopRunsStraightThroughRegularVerticesToTheBorder) {
  // Edge 11-12 lies in row 2, whose vertices are 10 to 14. Vertices 11, 12 and 13 each have four
  // edges, so the loop runs on both ways until it reaches border vertices 10 and 14, giving four
  // edges.
  StartWithEdge(Grid(4, 4), 11, 12);
  mesh.SelectEdgeLoop(false);
  EXPECT_EQ(SelectedEdges(), 4);
  for (auto [a, b] : {std::pair{10, 11}, {11, 12}, {12, 13}, {13, 14}})
    EXPECT_TRUE(EdgeSelected(a, b)) << a << "-" << b;
}

TEST_F(QMeshSelection, OneStepAddsOneEdgeAtEachRegularEnd) {
  StartWithEdge(Grid(4, 4), 11, 12);
  // One step adds a single edge beyond each end of 11-12, so three edges are selected where the
  // loop gave four.
  mesh.SelectAlongEdges(false);
  EXPECT_EQ(SelectedEdges(), 3);
  EXPECT_TRUE(EdgeSelected(10, 11));
  EXPECT_TRUE(EdgeSelected(12, 13));
}

TEST_F(QMeshSelection, LoopStopsAtAVertexOfFiveEdges) {
  QMeshTables grid = Grid(4, 4);
  // The extra edge gives vertex 12 five edges. The loop can still run through 11 to 10 but stops
  // at 12, so only 10-11 and 11-12 end selected.
  grid.AddEdge(12, grid.AddVertex(Vec3{2, 1, 2}));
  StartWithEdge(grid, 11, 12);
  mesh.SelectEdgeLoop(false);
  EXPECT_EQ(SelectedEdges(), 2);
  EXPECT_TRUE(EdgeSelected(10, 11));
  EXPECT_FALSE(EdgeSelected(12, 13));
}

TEST_F(QMeshSelection, LoopAroundTheSubdividedCubeClosesOnItself) {
  QMeshTables cube = qmesh_test::Cube();
  SubdivideTables(cube);
  // An edge from an edge point (8 to 19) to a face point (20 to 25).
  int32_t a = -1, b = -1;
  // Edges store their lower vertex first. An edge from an edge point to a face point therefore has
  // the edge point as lower and the face point as higher. If no such edge is found, a and b stay
  // -1 and StartWithEdge's assert fails.
  for (const QMeshEdge& e : cube.Edges())
    if (e.lower >= 8 && e.lower < 20 && e.higher >= 20) {
      a = e.lower;
      b = e.higher;
      break;
    }
  StartWithEdge(cube, a, b);
  mesh.SelectEdgeLoop(false);
  // The loop crosses four faces of the subdivided cube, two edges on each, and comes back to its
  // start: 8 edges.
  EXPECT_EQ(SelectedEdges(), 8);
}

TEST_F(QMeshSelection, HiddenInteriorLoopRunsRoundTheBorder) {
  StartWithEdge(Grid(4, 4), 0, 1);
  // With Hide Interior on, the loop follows the border. The 4 x 4 grid's ring has 4 x 4 = 16
  // edges, and interior edges such as 11-12 stay out.
  mesh.SelectEdgeLoop(true);
  EXPECT_EQ(SelectedEdges(), 16);
  EXPECT_FALSE(EdgeSelected(11, 12));
}

TEST_F(QMeshSelection, ExpandGrowsByNeighboursAndFullExpandToEverythingConnected) {
  QMeshTables grid = Grid(4, 4);
  grid.AddVertex(Vec3{9, 9, 9});  // connected to nothing
  StartWithVertex(grid, 12);
  // Vertex 12 is the grid's centre. One step adds its four neighbours, giving 5 selected, and the
  // mode stays Vertices.
  mesh.ExpandSelection(false, false);
  EXPECT_EQ(SelectedVertices(), 5);
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::Vertices);
  mesh.ExpandSelection(true, false);
  // A full expand reaches all 25 grid vertices but not the unconnected one, which is the 26th
  // vertex.
  EXPECT_EQ(SelectedVertices(), 25);
}

TEST_F(QMeshSelection, ConvertAndInvertSwitchKindsAndFlipElements) {
  // The 2 x 2 grid has 9 vertices and 3 x 2 + 3 x 2 = 12 edges. Vertex 4 is its centre.
  StartWithVertex(Grid(2, 2), 4);
  mesh.ConvertSelection(false);
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::Edges);
  EXPECT_EQ(SelectedEdges(), 0);  // an edge needs both ends
  mesh.InvertSelection(false);
  EXPECT_EQ(SelectedEdges(), 12);
  mesh.ConvertSelection(false);
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::Vertices);
  EXPECT_EQ(SelectedVertices(), 9);
  // Hidden interior elements end deselected: the centre vertex of the 2 x 2 grid.
  mesh.InvertSelection(true);
  EXPECT_EQ(SelectedVertices(), 0);
  mesh.InvertSelection(true);
  EXPECT_EQ(SelectedVertices(), 8);
  EXPECT_FALSE(mesh.Tables().Vertices()[4].flags & vertex_flags::kSelected);
}

TEST_F(QMeshSelection, OperationsOfTheOtherModeDoNothing) {
  StartWithVertex(Grid(2, 2), 4);
  // In vertex mode, both edge operations leave the edges unselected. After the mode is set to
  // None, expanding, converting and inverting all leave the one selected vertex and the None mode
  // as they were.
  mesh.SelectEdgeLoop(false);
  mesh.SelectAlongEdges(true);
  EXPECT_EQ(SelectedEdges(), 0);
  mesh.SetSelectionMode(SelectionMode::None);
  mesh.ExpandSelection(true, false);
  mesh.ConvertSelection(false);
  mesh.InvertSelection(false);
  EXPECT_EQ(SelectedVertices(), 1);
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::None);
}

}  // namespace
