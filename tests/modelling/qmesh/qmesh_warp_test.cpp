// Warp strokes and the widget's soft transforms of a quad mesh: where dabs fall along a stroke, what each
// dab moves, the widget's weights, and the strokes and picks that must move nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/brush_falloff.h"
#include "platform/math/vector.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

constexpr float kRadius = 1.0f;
constexpr BrushRecord kWarp = StartingBrush(BrushFamily::Warp);

class QMeshWarp : public qmesh_test::WithScene {
 protected:
  // Loose vertices only: no surface, so every brush point lies on the work plane y = 0 seen from above.
  void AddVertices(std::initializer_list<Vec3> points) {
    for (const Vec3& p : points) mesh.Tables().AddVertex(p);
  }
  Vec3 At(int32_t i) const { return mesh.Tables().Vertices()[static_cast<size_t>(i)].position; }
  void Stroke(std::initializer_list<Vec3> points, WarpKind kind = WarpKind::Add, BrushRecord brush = kWarp) {
    QMesh::StartWarpStroke();
    for (const Vec3& q : points) mesh.WarpLine(kind, q, kRadius, brush);
  }

  QMesh mesh;
};

TEST_F(QMeshWarp, StrokeOfTwoPointOneRadiiMakesTenDabsAndKeepsTheRest) {
  // Seen from straight above the stroke's end, the movement lies wholly across the view; the work plane
  // is y = 0.
  mesh.SetRayOrigin({2.1f, 100, 0});
  mesh.SetWorkPlanePoint({2.1f, 0, 0});
  AddVertices({{1.0f, 0, 0.5f}, {-0.7f, 0, 0}, {-0.85f, 0, 0}, {3.05f, 0, 0}, {1.0f, 0, 1.2f}});
  const std::vector<QMeshVertex> before = mesh.Tables().Vertices();
  Stroke({{0, 0, 0}, {2.1f, 0, 0}});
  // Dabs at x = 0.2, 0.4, ..., 2.0, each lifting by falloff(d / R) R / 4 along (0, 1, 0), one after
  // another: a lifted vertex lies farther from the next dab.
  const auto lifted = [](const Vec3& p) {
    float lift = 0;
    for (int k = 1; k <= 10; ++k) {
      const float d = platform::Length(Vec3{p.x - 0.2f * static_cast<float>(k), lift, p.z});
      if (d < kRadius) lift += BrushFalloff(kWarp.strength, kWarp.softness, d / kRadius) * kRadius / 4;
    }
    return lift;
  };
  for (int32_t i = 0; i < mesh.Tables().VertexCount(); ++i) {
    const Vec3& was = before[static_cast<size_t>(i)].position;
    EXPECT_NEAR(At(i).y, lifted(was), 1e-4f) << i;
    EXPECT_NEAR(At(i).x, was.x, 1e-4f) << i;
  }
  EXPECT_GT(At(0).y, 0);
  EXPECT_GT(At(1).y, 0);  // reached by the first dab alone
  EXPECT_EQ(At(2).y, 0);  // beyond the first dab's reach
  EXPECT_EQ(At(3).y, 0);  // beyond the last one's
  EXPECT_EQ(At(4).y, 0);  // beside the stroke
  // 0.1 R was kept: a further 0.05 R makes no dab, another 0.1 R one more (at x = 2.2).
  mesh.WarpLine(WarpKind::Add, {2.15f, 0, 0}, kRadius, kWarp);
  EXPECT_EQ(At(3).y, 0);
  mesh.WarpLine(WarpKind::Add, {2.25f, 0, 0}, kRadius, kWarp);
  EXPECT_GT(At(3).y, 0);
}

TEST_F(QMeshWarp, StrokesThatMustMoveNothing) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    float radius;
    BrushRecord brush;
  };
  const Case cases[] = {{"one line", {{0, 0, 0}}, kRadius, kWarp},
                        {"no strength", {{0, 0, 0}, {3, 0, 0}}, kRadius, {0, 8, 0.5f}},
                        {"no radius", {{0, 0, 0}, {3, 0, 0}}, 0, kWarp},
                        {"no movement", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, kRadius, kWarp}};
  mesh.SetRayOrigin({0, 100, 0});
  AddVertices({{1, 0, 0}, {0, 0, 0.2f}});
  const std::vector<QMeshVertex> before = mesh.Tables().Vertices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh::StartWarpStroke();
    for (const Vec3& q : c.points) mesh.WarpLine(WarpKind::Add, q, c.radius, c.brush);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(At(static_cast<int32_t>(i)), before[i].position);
  }
}

TEST_F(QMeshWarp, DabsPushPullFlattenAndPinchWithinTheRadius) {
  const Vec3 up{0, 1, 0};
  const float f = BrushFalloff(kWarp.strength, kWarp.softness, 0.5f);
  struct Case {
    WarpKind kind;
    Vec3 from, to;
  };
  const Case cases[] = {{WarpKind::Add, {0.5f, 0, 0}, {0.5f, f / 4, 0}},
                        {WarpKind::Subtract, {0.5f, 0, 0}, {0.5f, -f / 4, 0}},
                        {WarpKind::Flatten, {0, 0.5f, 0}, {0, 0.5f - f * 0.5f, 0}},
                        {WarpKind::Pinch, {0.3f, 0.4f, 0}, {0.3f * (1 - 0.2f * f), 0.4f, 0}},
                        {WarpKind::Add, {1.0f, 0, 0}, {1.0f, 0, 0}}};
  for (const Case& c : cases) {
    QMesh m;
    m.Tables().AddVertex(c.from);
    m.WarpDab(c.kind, {0, 0, 0}, up, kRadius, kWarp);
    const Vec3 p = m.Tables().Vertices()[0].position;
    EXPECT_NEAR(p.x, c.to.x, 1e-6f) << static_cast<int>(c.kind);
    EXPECT_NEAR(p.y, c.to.y, 1e-6f) << static_cast<int>(c.kind);
  }
  // Without a direction each vertex goes along its own normal.
  QMesh m;
  QMeshVertex v;
  v.normal = {1, 0, 0};
  m.Tables().AddVertex(v);
  m.WarpDab(WarpKind::Add, {0, 0, 0}, {0, 0, 0}, kRadius, kWarp);
  EXPECT_NEAR(m.Tables().Vertices()[0].position.x, BrushFalloff(kWarp.strength, kWarp.softness, 0) / 4, 1e-6f);
}

class QMeshWidget : public qmesh_test::WithScene {
 protected:
  void Prepare(int32_t picked, BrushRecord brush) {
    mesh.VertexDistanceShading(picked, scene.VertexDistances(), brush);
  }
  Vec3 At(int32_t i) const { return mesh.Tables().Vertices()[static_cast<size_t>(i)].position; }
  QMesh mesh;
};

TEST_F(QMeshWidget, QuarterTurnTakesThePickedVertexRoundTheAxis) {
  mesh.Tables().AddVertex(Vec3{1, 0, 0});
  mesh.Tables().AddVertex(Vec3{10, 10, 10});
  scene.SetVectorA({0, 0, 0});
  scene.SetVectorB({0, 0, 1});
  Prepare(0, StartingBrush(BrushFamily::WidgitRotate));
  EXPECT_EQ(scene.VertexDistances().records[0].weight, 1);
  EXPECT_NEAR(scene.VertexDistances().records[1].weight, 0, 1e-6f);
  EXPECT_EQ(scene.VertexDistances().records[0].colour, 0xff80ffffu);
  EXPECT_EQ(scene.VertexDistances().records[1].colour, 0x000000ffu);
  // Each angle is measured from the pose at the pick: the same angle twice gives the same pose.
  for (int repeat = 0; repeat < 2; ++repeat) {
    mesh.HandleCommand("WidgitRotate", "1.570796");
    EXPECT_NEAR(At(0).x, 0, 1e-5f);
    EXPECT_NEAR(At(0).y, 1, 1e-5f);
    EXPECT_NEAR(platform::Length(At(1) - Vec3{10, 10, 10}), 0, 1e-4f);
  }
}

TEST_F(QMeshWidget, MoveFallsOffWithDistanceFromThePick) {
  for (int i = 0; i <= 10; ++i) mesh.Tables().AddVertex(Vec3{static_cast<float>(i), 0, 0});
  Prepare(0, StartingBrush(BrushFamily::WidgitMove));
  mesh.HandleCommand("WidgitMove", "0,1,0");
  EXPECT_NEAR(At(0).y, 1, 1e-6f);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_NEAR(At(i).y, BrushFalloff(1, 0.5f, static_cast<float>(i) / 10), 1e-5f) << i;
    EXPECT_LE(At(i).y, At(i - 1).y);
  }
}

TEST_F(QMeshWidget, MissedPicksOtherMeshesAndCollapsedMeshesMoveNothing) {
  for (int i = 0; i <= 4; ++i) mesh.Tables().AddVertex(Vec3{static_cast<float>(i), 0, 0});
  const std::vector<QMeshVertex> before = mesh.Tables().Vertices();
  const auto unchanged = [&] {
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(At(static_cast<int32_t>(i)), before[i].position) << i;
  };
  Prepare(-1, StartingBrush(BrushFamily::WidgitMove));
  mesh.HandleCommand("WidgitMove", "0,1,0");
  unchanged();
  QMesh other;
  other.Tables().AddVertex(Vec3{0, 0, 0});
  other.VertexDistanceShading(0, scene.VertexDistances(), StartingBrush(BrushFamily::WidgitMove));
  mesh.HandleCommand("WidgitMove", "0,1,0");
  mesh.HandleCommand("WidgitRotate", "1");
  unchanged();
  QMesh point;
  for (int i = 0; i < 3; ++i) point.Tables().AddVertex(Vec3{2, 2, 2});
  point.VertexDistanceShading(1, scene.VertexDistances(), StartingBrush(BrushFamily::WidgitMove));
  point.HandleCommand("WidgitMove", "0,1,0");
  for (const QMeshVertex& v : point.Tables().Vertices()) EXPECT_EQ(v.position, (Vec3{2, 2, 2}));
}

TEST_F(QMeshWidget, NoStrengthReachesThePickedVertexAlone) {
  for (int i = 0; i <= 4; ++i) mesh.Tables().AddVertex(Vec3{static_cast<float>(i), 0, 0});
  Prepare(2, {0, 8, 0.5f});
  mesh.HandleCommand("WidgitMove", "0,1,0");
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(At(i).y, i == 2 ? 1.0f : 0.0f) << i;
}

TEST_F(QMeshWidget, EdgeModeMovesOnlyTheSelectedEdgesEnds) {
  mesh.Tables() = qmesh_test::Grid(1, 1);
  mesh.Tables().MutableEdges()[static_cast<size_t>(mesh.Tables().FindEdge(0, 1))].flags |= edge_flags::kSelected;
  mesh.SetSelectionMode(SelectionMode::Edges);
  Prepare(0, {0, 8, 0.5f});
  scene.VertexDistances().records.assign(4, VertexDistance{{}, 1.0f, 0});
  for (int i = 0; i < 4; ++i) scene.VertexDistances().records[static_cast<size_t>(i)].position = At(i);
  mesh.HandleCommand("WidgitMove", "0,1,0");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(i).y, i == 0 || i == 1 ? 1.0f : 0.0f) << i;
}

}  // namespace
