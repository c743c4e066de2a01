// Quad-mesh picks and the editing overlay: which vertex or edge a ray finds, the scene pick, the work
// plane, and what the overlay puts into the line batch.
#include <gtest/gtest.h>

#include "draw/line_batch.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/ray.h"
#include "platform/math/matrix.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Grid;

// A 2 x 2 sheet at y = 0 facing up, rebuilt; the eye above it.
class QMeshPicks : public qmesh_test::WithScene {
 protected:
  QMeshPicks() {
    mesh.Tables() = Grid(2, 2);
    mesh.Rebuild();
    mesh.SetRayOrigin({0.9f, 5, 1.1f});
  }
  QMesh mesh;
};

TEST_F(QMeshPicks, TheItemIsPickedByItsNearestVertexOnAVisibleLayer) {
  const PickHit hit = mesh.IntersectRay({{1.1f, 5, 2}, {0, -2, 0}});
  EXPECT_NEAR(hit.distance, 0.1f, 1e-5f);
  EXPECT_NEAR(hit.parameter, 5, 1e-5f);
  mesh.SetLayer(3);
  scene.SetLayerMask(~(1u << 3));
  EXPECT_EQ(mesh.IntersectRay({{1.1f, 5, 2}, {0, -2, 0}}).distance, kNoHit);
  QMesh empty;
  EXPECT_EQ(empty.IntersectRay({{0, 1, 0}, {0, -1, 0}}).distance, kNoHit);
}

TEST_F(QMeshPicks, VerticesAndEdgesNearARayMustFaceTheEyeUnlessFastEdit) {
  MeshViewOptions options;
  EXPECT_EQ(mesh.PickVertexNearRay({1, 0, 1}, options), 4);
  EXPECT_EQ(mesh.PickEdgeNearRay({1.5f, 0, 1}, options), mesh.Tables().FindEdge(4, 5));
  // Seen from below every normal faces away.
  mesh.SetRayOrigin({0.9f, -5, 1.1f});
  EXPECT_EQ(mesh.PickVertexNearRay({1, 0, 1}, options), -1);
  EXPECT_EQ(mesh.PickEdgeNearRay({1.5f, 0, 1}, options), -1);
  options.fastEdit = true;
  EXPECT_EQ(mesh.PickVertexNearRay({1, 0, 1}, options), 4);
  // Hide Interior skips the centre vertex and the edges inside.
  options.hideInterior = true;
  EXPECT_NE(mesh.PickVertexNearRay({1, 0, 1}, options), 4);
  const int32_t edge = mesh.PickEdgeNearRay({1.5f, 0, 1}, options);
  ASSERT_NE(edge, -1);
  EXPECT_FALSE(mesh.Tables().Edges()[edge].flags & edge_flags::kInterior);
  EXPECT_EQ(mesh.PickVertexNearRay({0.9f, -5, 1.1f}, options), -1) << "no direction";
}

TEST_F(QMeshPicks, APickOnTheSurfaceTakesTheNearestVertexElseTheRay) {
  const MeshViewOptions options;
  EXPECT_EQ(mesh.PickVertex({{1.8f, 3, 0.3f}, {0, -1, 0}}, options), 2);
  // Beside the sheet: the ray's origin becomes the ray origin and the vertex nearest the ray is taken.
  EXPECT_EQ(mesh.PickVertex({{2.4f, 3, 2.1f}, {0, -1, 0}}, options), 8);
  EXPECT_EQ(mesh.GetRayOrigin(), (Vec3{2.4f, 3, 2.1f}));
}

TEST_F(QMeshPicks, TheScenePickSkipsTheMeshItself) {
  auto floor = std::make_unique<QMesh>();
  floor->Tables() = Grid(4, 4);
  floor->Transform(platform::MatrixTranslation(-1, -1, -1), nullptr);
  floor->Rebuild();
  QMesh* sheet = static_cast<QMesh*>(scene.AddObject(mesh.Clone()));
  sheet->SetParentNumber(-1);
  floor->SetParentNumber(sheet->GetItemNumber());
  scene.AddObject(std::move(floor));
  scene.RebuildGroupTree();
  scene.SetSelected(sheet);
  Vec3 hit;
  ASSERT_TRUE(sheet->PickScene({{0.5f, 5, 0.5f}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit, (Vec3{0.5f, -1, 0.5f}));
  EXPECT_FALSE(sheet->PickScene({{9, 5, 9}, {0, -1, 0}}, hit));
}

TEST_F(QMeshPicks, PointsGoToTheWorkPlaneUnlessTheRayRunsAlongIt) {
  struct Case {
    Vec3 origin, plane, p, expected;
  };
  const Case cases[] = {
      {{0, 0, -10}, {0, 0, 0}, {1, 2, -5}, {2, 4, 0}},     // onto the plane z = 0
      {{0, 0, -10}, {0, 0, 0}, {1, 0, -10}, {1, 0, -10}},  // along the plane
      {{0, 0, -10}, {0, 0, 0}, {1, 0, -20}, {1, 0, -20}},  // the plane behind
      {{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},        // the plane through the eye
  };
  for (const Case& c : cases) {
    mesh.SetRayOrigin(c.origin);
    mesh.SetWorkPlanePoint(c.plane);
    const Vec3 out = mesh.ProjectOntoWorkPlane(c.p);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
  }
}

TEST_F(QMeshPicks, TheOverlayDrawsWhatTheOptionsAsk) {
  struct Case {
    const char* what;
    MeshViewOptions options;
    SelectionMode mode;
    uint32_t lines, points;
  };
  // 12 edges (4 inside), 9 vertices (1 inside); vertex 0 and edge 0 selected; 3 lines of the point in use.
  const Case cases[] = {
      {"nothing", {}, SelectionMode::None, 3, 0},
      {"edges", {.edges = true}, SelectionMode::None, 3 + 12, 0},
      {"edges but the selected", {.edges = true}, SelectionMode::Edges, 3 + 11, 0},
      {"outer edges", {.hideInterior = true, .edges = true}, SelectionMode::None, 3 + 8, 0},
      {"midpoints", {.edgeMidpoints = true}, SelectionMode::None, 3, 12},
      {"points", {.points = true}, SelectionMode::None, 3, 9},
      {"points but the selected, crossed", {.points = true}, SelectionMode::Vertices, 3 + 3, 8},
      {"outer normals", {.hideInterior = true, .normals = true}, SelectionMode::None, 3 + 8, 0},
  };
  for (const Case& c : cases) {
    mesh.Tables().MutableVertices()[0].flags |= vertex_flags::kSelected;
    mesh.Tables().MutableEdges()[0].flags |= edge_flags::kSelected;
    mesh.SetSelectionMode(c.mode);
    auto batch = std::make_unique<LineBatch>();
    mesh.DrawOverlay(*batch, c.options);
    EXPECT_EQ(batch->Lines().size(), 2 * c.lines) << c.what;
    EXPECT_EQ(batch->Points().size(), c.points) << c.what;
  }
  mesh.SelectChart(0);
  auto batch = std::make_unique<LineBatch>();
  mesh.DrawChartOutline(*batch);
  EXPECT_EQ(batch->Lines2D().size(), 2u * 16) << "four sides of four faces";
}

}  // namespace
