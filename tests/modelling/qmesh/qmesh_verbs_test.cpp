// The quad mesh's verbs: building by picks, laying vertices along a drawn curve, the "Mesh" operations
// with their undo steps, pulling onto surfaces, smoothing and deleting.
#include <gtest/gtest.h>

#include <sstream>

#include "core/command_router.h"
#include "core/undo_manager.h"
#include "modelling/qmesh/qmesh.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"
#include "tests/support/recording_contexts.h"

namespace {

using qmesh_test::Counts;
using qmesh_test::CountsOf;
using qmesh_test::Grid;
using qmesh_test::LoneQuad;
using qmesh_test::Sound;

// Fixture whose QMesh belongs to the scene and is its selected object. Commands reach the mesh
// through HandleCommand, as strings.
class QMeshVerbs : public qmesh_test::WithScene {
 protected:
  QMeshVerbs() {
    auto made = std::make_unique<QMesh>();
    mesh = made.get();
    // The scene takes the unique_ptr. The raw pointer stays usable for as long as the scene keeps
    // the object, which is the test's life.
    scene.SetSelected(scene.AddObject(std::move(made)));
  }
  // The arguments are passed as one string, such as a comma-separated point or a word.
  void Send(const std::string& verb, const std::string& arguments = "") { mesh->HandleCommand(verb, arguments); }
  int SelectedEdges() const {
    int n = 0;
    for (const QMeshEdge& e : mesh->Tables().Edges()) n += (e.flags & edge_flags::kSelected) != 0;
    return n;
  }
  void SelectEdge(int32_t a, int32_t b) {
    const int32_t e = mesh->Tables().FindEdge(a, b);
    ASSERT_NE(e, -1);
    mesh->Tables().MutableEdges()[static_cast<size_t>(e)].flags |= edge_flags::kSelected;
    mesh->SetSelectionMode(SelectionMode::Edges);
  }
  // Clears the scene's scratch curve and fills it with the given points, ready for the "Curve"
  // verb.
  void DrawScratch(std::initializer_list<Vec3> points) {
    Curve& curve = scene.GetScratchCurve().GetCurve();
    curve.Clear();
    for (const Vec3& p : points) curve.AddPoint(p);
  }

  QMesh* mesh = nullptr;
};

TEST_F(QMeshVerbs, PointsAddedOneAfterAnotherMakeAChain) {
  Send("SetRayOrigin", "0,0,-10");
  for (const char* point : {"0,0,0", "1,0,0", "2,0,0"}) {
    // QPoint sets the point and AddQ Point adds the vertex. Each new vertex is joined to the one
    // before, and it becomes the single selected vertex.
    Send("QPoint", point);
    Send("AddQ", "Point");
  }
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{3, 2, 0}));
  EXPECT_NE(mesh->Tables().FindEdge(0, 1), -1);
  EXPECT_NE(mesh->Tables().FindEdge(1, 2), -1);
  EXPECT_EQ(mesh->GetSingleSelectedVertex(), 2);
  // Each faces the ray origin.
  EXPECT_EQ(mesh->Tables().Vertices()[0].normal, (Vec3{0, 0, -1}));
  EXPECT_EQ(mesh->Tables().Vertices()[2].position, (Vec3{2, 0, 0}));
}

TEST_F(QMeshVerbs, EdgesJoinTwoDifferentPickedVerticesOnce) {
  // Grid(1, 1) has vertex 0 at (0, 0, 0), 1 at (1, 0, 0), 2 at (0, 0, 1) and 3 at (1, 0, 1).
  mesh->Tables() = Grid(1, 1);
  mesh->Rebuild();
  // Seen from above, where the grid's normals face.
  Send("SetRayOrigin", "0,10,0");
  Send("SetFirstPoint", "0,0,0");
  Send("QEdge", "1,0,1");
  EXPECT_EQ(mesh->GetFirstPoint(), 0);
  EXPECT_EQ(mesh->GetSecondPoint(), 3);
  Send("AddQ", "Edge");
  Send("AddQ", "Edge");
  // The diagonal 0-3 makes a fifth edge. The second AddQ finds that edge present and adds nothing.
  EXPECT_EQ(mesh->Tables().EdgeCount(), 5);
  Send("QEdge", "0,0,0");
  Send("AddQ", "Edge");
  EXPECT_EQ(mesh->Tables().EdgeCount(), 5) << "one vertex twice";
  // From below every normal faces away: the pick finds nothing, and nothing joins an unset end.
  Send("SetRayOrigin", "0.5,-10,0.5");
  Send("SetFirstPoint", "1,0,0");
  EXPECT_EQ(mesh->GetFirstPoint(), -1);
  Send("AddQ", "Edge");
  EXPECT_EQ(mesh->Tables().EdgeCount(), 5);
}

TEST_F(QMeshVerbs, FacesBetweenPickedEdgesFaceTheViewer) {
  // Two parallel loose edges and a third sharing a vertex with the first.
  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{1, 0, 1}, Vec3{0, 0, -1}})
    mesh->Tables().AddVertex(p);
  for (QMeshVertex& v : mesh->Tables().MutableVertices()) v.normal = {0, 1, 0};
  mesh->Tables().AddEdge(0, 1);
  mesh->Tables().AddEdge(3, 2);
  mesh->Tables().AddEdge(0, 4);
  Send("SetRayOrigin", "0.5,10,0.5");
  Send("QFace", "0.5,0,1");
  // The point lies on edge 2-3, which is edge 1.
  EXPECT_EQ(mesh->GetSecondEdge(), 1);
  Send("AddQ", "Face");
  EXPECT_EQ(mesh->Tables().FaceCount(), 0) << "no first edge yet";
  Send("SetFirstEdge", "0.5,0,0");
  EXPECT_EQ(mesh->GetFirstEdge(), 0);
  EXPECT_EQ(mesh->GetSelectionMode(), SelectionMode::Edges);
  EXPECT_EQ(SelectedEdges(), 1);
  Send("AddQ", "Face");
  ASSERT_EQ(mesh->Tables().FaceCount(), 1);
  const QMeshFace quad = mesh->Tables().Faces()[0];
  EXPECT_FALSE(quad.IsTriangle());
  EXPECT_TRUE(Sound(mesh->Tables()));
  // Its joining sides are 0-2 and 1-3, not crossed; it faces up, towards the ray origin.
  EXPECT_NE(mesh->Tables().FindEdge(0, 2), -1);
  EXPECT_NE(mesh->Tables().FindEdge(1, 3), -1);
  EXPECT_EQ(mesh->Tables().FindEdge(0, 3), -1);
  EXPECT_GT(mesh->Tables().Vertices()[0].normal.y, 0.99f);
  // The quad used the picks up: repeated, it adds nothing.
  EXPECT_EQ(mesh->GetFirstEdge(), -1);
  Send("AddQ", "Face");
  EXPECT_EQ(mesh->Tables().FaceCount(), 1);
  // The same edges picked again: the face is there already.
  Send("SetFirstEdge", "0.5,0,0");
  Send("QFace", "0.5,0,1");
  Send("AddQ", "Face");
  EXPECT_EQ(mesh->Tables().FaceCount(), 1);
  // Sharing a vertex: a triangle.
  Send("SetFirstEdge", "0.5,0,0");
  Send("QFace", "0,0,-0.5");
  Send("AddQ", "Face");
  ASSERT_EQ(mesh->Tables().FaceCount(), 2);
  EXPECT_TRUE(mesh->Tables().Faces()[1].IsTriangle());
  EXPECT_TRUE(Sound(mesh->Tables()));
  // Edge 0-1 has a face on either side now: a third is refused.
  QMeshVertex far;
  far.position = {1, 0, -1};
  far.normal = {0, 1, 0};
  // The new vertex is 5, at (1, 0, -1). Edge 1-5 lies beside the triangle that is already on edge
  // 0-1.
  mesh->Tables().AddEdge(1, mesh->Tables().AddVertex(far));
  Send("SetFirstEdge", "0.5,0,0");
  Send("QFace", "1,0,-0.5");
  ASSERT_EQ(mesh->GetSecondEdge(), mesh->Tables().FindEdge(1, 5));
  Send("AddQ", "Face");
  EXPECT_EQ(mesh->Tables().FaceCount(), 2);
}

TEST_F(QMeshVerbs, DrawnCurveWithNothingSelectedLaysTwelveVerticesInAChain) {
  Send("SetRayOrigin", "0,10,0");
  DrawScratch({{0, 0, 0}});
  Send("Curve", "New");
  // A single point gives a curve of no length, and nothing is laid.
  EXPECT_EQ(mesh->Tables().VertexCount(), 0) << "one point has no length";
  DrawScratch({{0, 0, 0}, {5.5f, 0, 0}, {11, 0, 0}});
  Send("Curve", "New");
  // The curve runs 11 units along x, and the test expects twelve vertices one unit apart joined by
  // 11 edges. Nothing stays selected.
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{12, 11, 0}));
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(mesh->Tables().Vertices()[static_cast<size_t>(i)].position.x, i, 1e-4f);
  EXPECT_EQ(mesh->GetSelectionMode(), SelectionMode::None);
  EXPECT_EQ(mesh->GetCurveCount(), 0) << "no curve record for a quad mesh";
}

TEST_F(QMeshVerbs, DrawnCurveInEdgeModeExtrudesTheEdgesOntoIt) {
  // The lone quad has vertex 1 at (0, 1, 0) and vertex 2 at (0, 1, 1).
  mesh->Tables() = LoneQuad();
  SelectEdge(1, 2);
  Send("SetRayOrigin", "10,0.5,0.5");
  mesh->SetWorkPlanePoint({0, 0.5f, 0.5f});
  DrawScratch({{0, 3, 0}, {0, 3, 1}});
  Send("Curve", "New");
  // Extruding 1-2 copies both ends as vertices 4 and 5. It adds the edges 1-4, 2-5 and 4-5 and one
  // quad: 6 vertices, 7 edges, 2 faces.
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{6, 7, 2}));
  EXPECT_TRUE(Sound(mesh->Tables()));
  // The copies of vertices 1 and 2 lie at the curve's ends, in the curve's order.
  EXPECT_EQ(mesh->Tables().Vertices()[4].position, (Vec3{0, 3, 0}));
  EXPECT_EQ(mesh->Tables().Vertices()[5].position, (Vec3{0, 3, 1}));
}

// An undo ring reached through the router, as the operations ask for their steps, with `selected` as the
// selected object.
struct RoutedUndo {
  // The operations find the undo manager through the router under "UndoManager". Each acts on the
  // context's selected object, so both must be set before any "Mesh" verb is sent.
  RoutedUndo(test_support::ModelWiring& wiring, StreamItem* selected) : undo(wiring.undo) {
    wiring.undoContext.selected = selected;
    wiring.router.RegisterTarget("UndoManager", &undo);
  }
  std::string NewestLabel() const {
    const UndoStep* step = undo.StepAt(undo.Head());
    // With no step at the head, the label is empty.
    return step ? step->Label() : "";
  }

  UndoManager& undo;
};

// Each operation runs, is checked and is undone. It then runs again, so the next operation starts
// from its result: the cube's 8/12/6 becomes 26/48/24 after subdividing, and extruding doubles
// that to 52/96/48.
TEST_F(QMeshVerbs, MeshOperationsTakeTheirUndoStepsAndUndoPutsThemBack) {
  RoutedUndo routed(wiring, mesh);
  UndoManager& undo = routed.undo;
  mesh->Tables() = qmesh_test::Cube();
  mesh->Rebuild();
  struct Step {
    const char* operation;
    const char* label;
    Counts after;
  };
  for (const Step& step :
       {Step{"Subdivide", "SubD", {26, 48, 24}}, Step{"Extrude", "Extrude", {52, 96, 48}},
        Step{"JumpToSurface", "JumpToSurface", {52, 96, 48}}, Step{"CloneEdges", "CloneEdges", {52, 96, 48}},
        Step{"ExtrudeEdges", "ExtrudeEdges", {52, 96, 48}}}) {
    const Counts before = CountsOf(mesh->Tables());
    Send("Mesh", step.operation);
    EXPECT_EQ(CountsOf(mesh->Tables()), step.after) << step.operation;
    ASSERT_NE(undo.StepAt(undo.Head()), nullptr);
    EXPECT_EQ(undo.StepAt(undo.Head())->Label(), step.label);
    EXPECT_TRUE(Sound(mesh->Tables())) << step.operation;
    undo.Undo();
    EXPECT_EQ(CountsOf(mesh->Tables()), before) << step.operation;
    Send("Mesh", step.operation);
  }
}

TEST_F(QMeshVerbs, AttachingAndMergingTakeAnUndoStepOnlyWhenTheyAct) {
  RoutedUndo routed(wiring, mesh);
  mesh->Tables() = LoneQuad();
  mesh->Rebuild();
  // Alone, there is nothing to attach and nothing to merge: no step.
  Send("Mesh", "AttachChildren");
  std::ostringstream log;
  // With no children, merging is refused with a reason, and neither verb takes a step.
  ASSERT_TRUE(mesh->MetaMergeChildren(12, log).reason().starts_with("Meta-Merge takes at most"));
  EXPECT_EQ(routed.undo.Count(), 0);
  auto child = std::make_unique<QMesh>();
  child->Tables() = qmesh_test::Cube();
  child->Rebuild();
  // The parent number together with RebuildGroupTree is what puts the child under the mesh, where
  // AttachChildren looks for it.
  child->SetParentNumber(mesh->GetItemNumber());
  scene.AddObject(std::move(child));
  scene.RebuildGroupTree();
  Send("Mesh", "AttachChildren");
  EXPECT_EQ(routed.NewestLabel(), "AttachChildren");
  routed.undo.Undo();
  // Undoing the attachment brings back the lone quad's 4 vertices, 4 edges and 1 face.
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{4, 4, 1}));
  ASSERT_TRUE(mesh->MetaMergeChildren(1, log).ok());
  EXPECT_EQ(routed.NewestLabel(), "MetaMerge");
  routed.undo.Undo();
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{4, 4, 1}));
}

TEST_F(QMeshVerbs, AttachChildrenAppendsTheQuadMeshesUnderIt) {
  mesh->Tables() = LoneQuad();
  auto child = std::make_unique<QMesh>();
  child->Tables() = qmesh_test::Cube();
  child->SetParentNumber(mesh->GetItemNumber());
  scene.AddObject(std::move(child));
  scene.RebuildGroupTree();
  Send("Mesh", "AttachChildren");
  // The lone quad's 4/4/1 plus the cube's 8/12/6 gives 12/16/7. The cube's chart is appended after
  // the quad's own chart, making 2.
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{12, 16, 7}));
  EXPECT_EQ(mesh->GetChartCount(), 2);
  EXPECT_TRUE(Sound(mesh->Tables()));
}

TEST_F(QMeshVerbs, JumpToSurfaceDropsVerticesAlongTheirNormalsOntoOtherSurfaces) {
  // Both vertices have upward normals. Only the first lies within the floor's unit square in x and
  // z.
  mesh->Tables().AddVertex(Vec3{0.5f, 0.4f, 0.5f});
  mesh->Tables().AddVertex(Vec3{5, 0.4f, 5});
  for (QMeshVertex& v : mesh->Tables().MutableVertices()) v.normal = {0, 1, 0};
  auto floor = std::make_unique<QMesh>();
  floor->Tables() = Grid(1, 1);
  floor->Rebuild();
  floor->SetParentNumber(mesh->GetItemNumber());
  scene.AddObject(std::move(floor));
  scene.RebuildGroupTree();
  Send("Mesh", "JumpToSurface");
  EXPECT_NEAR(mesh->Tables().Vertices()[0].position.y, 0, 1e-6f);
  EXPECT_EQ(mesh->Tables().Vertices()[1].position.y, 0.4f) << "nothing below it";
  EXPECT_EQ(mesh->GetSelectionMode(), SelectionMode::None);
}

TEST_F(QMeshVerbs, SmoothingMovesSelectedVerticesToTheirEdgeMidpoints) {
  mesh->Tables() = Grid(2, 2);
  // The centre vertex of the 2 x 2 grid is lifted to y = 1, while its four neighbours stay at y =
  // 0. Each of its edge midpoints then has y = 0.5, and so does their mean.
  mesh->Tables().MutableVertices()[4].position.y = 1;
  mesh->SelectSingleVertex(4);
  Send("Smooth", "Curve");
  EXPECT_NEAR(mesh->Tables().Vertices()[4].position.y, 0.5f, 1e-6f);
  EXPECT_EQ(mesh->Tables().Vertices()[1].position.y, 0);
}

TEST_F(QMeshVerbs, DeletingSidesTakesTheirFacesAndVerticesLeftLoose) {
  mesh->Tables() = LoneQuad();
  SelectEdge(0, 1);
  // Deleting side 0-1 takes the quad and that edge. The other three edges keep all four vertices,
  // and since something is left the call returns false.
  EXPECT_FALSE(mesh->DeleteSelectedCurve());
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{4, 3, 0}));
  EXPECT_EQ(mesh->GetSelectionMode(), SelectionMode::None);
  for (QMeshEdge& e : mesh->Tables().MutableEdges()) e.flags |= edge_flags::kSelected;
  mesh->SetSelectionMode(SelectionMode::Edges);
  // Deleting every edge leaves every vertex loose, so all go, and with nothing left the call
  // returns true.
  EXPECT_TRUE(mesh->DeleteSelectedCurve());
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{0, 0, 0}));

  mesh->Tables() = Grid(2, 2);
  mesh->SelectSingleVertex(4);
  // Deleting the centre takes all four faces and its four edges, leaving the 8-vertex, 8-edge
  // border ring.
  EXPECT_FALSE(mesh->DeleteSelectedCurve());
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{8, 8, 0}));
  EXPECT_TRUE(Sound(mesh->Tables()));
  for (QMeshVertex& v : mesh->Tables().MutableVertices()) v.flags |= vertex_flags::kSelected;
  mesh->SetSelectionMode(SelectionMode::Vertices);
  EXPECT_TRUE(mesh->DeleteSelectedCurve());
}

TEST_F(QMeshVerbs, ArgumentsOutOfRangeAreIgnored) {
  // Chart 5 of 1, mapping type 7 and chart -2 are all ignored. AddQ with no picks and WidgitMove
  // with nothing selected leave the quad's counts and positions unchanged.
  mesh->Tables() = Grid(1, 1);
  Send("SelectChart", "5");
  EXPECT_EQ(mesh->GetSelectedChart(), -1);
  Send("SelectChart", "0");
  Send("SetMappingType", "7");
  EXPECT_EQ(mesh->GetMappingType(), 1);
  Send("SetSelectionChart", "-2");
  EXPECT_EQ(mesh->GetChartCount(), 1);
  Send("AddQ", "Face");
  Send("AddQ", "Edge");
  Send("WidgitMove", "1,1,1");
  EXPECT_EQ(CountsOf(mesh->Tables()), (Counts{4, 4, 1}));
  EXPECT_EQ(mesh->Tables().Vertices()[0].position, (Vec3{0, 0, 0}));
}

}  // namespace
