// Tests of the lighting on tiny fixture scenes: a lit point, a point in shadow, a surface facing away from the
// light, and a double-sided surface that must not shadow itself.
#include "render/raytracer/shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "modelling/raycast/octree_machine.h"
#include "platform/math/vector.h"
#include "tests/modelling/raycast/raycast_meshes.h"

namespace {

using platform::Dot, platform::Normalize;

// A ground square of half-size 2 at y = 0 facing up, a small blocker of half-size 0.5 at y = 1 above the
// origin facing down at it, and a point light at (0, 3, 0).
class ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(false); }

  void Build(bool doubleSided) {
    TriangleList triangles = Square(0, 2);
    for (const auto& tri : Square(1, 0.5f)) triangles.push_back({tri[0], tri[2], tri[1]});  // facing down
    scene = std::make_unique<OctreeMachine>();
    scene->AppendMesh(MeshOf(triangles), doubleSided);
    scene->BuildTree();
  }

  int Shade(const Vec3& point, const Vec3& normal, const Vec3& view = {0, -1, 0}) {
    Shader shader(*scene, light, terms, offset, random, numbers);
    return shader.Shade({point, normal, normal, Normalize(view)});
  }

  std::unique_ptr<OctreeMachine> scene;
  BoxLight light = BoxLight::Place({0, 3, 0}, {0, 0, 0});
  LightingTerms terms;
  float offset = 1e-3f;
  RandomMT random;
  RayNumbers numbers;
};

TEST_F(ShaderTest, LitPointTakesDiffuseAndHighlight) {
  const Vec3 p{1.5f, 0, 0}, n{0, 1, 0}, view{0, -1, 0};
  const Vec3 l = Normalize(light.centre - p);
  const float c = Dot(l, n);
  const int expected = static_cast<int>(c * 200) + static_cast<int>(200 * std::pow(Dot(Normalize(l - view), n), 30.0f));
  EXPECT_NEAR(Shade(p, n, view), expected, 1);
  terms.specular = 0;  // baking
  EXPECT_NEAR(Shade(p, n, view), static_cast<int>(c * 200), 1);
}

TEST_F(ShaderTest, PointInShadowShowsTheFrontAmbientOnly) {
  // Straight below the blocker: c = 1, so (0.1 + 0.12) * 255.
  EXPECT_EQ(Shade({0, 0, 0}, {0, 1, 0}), static_cast<int>((0.1f + 0.12f) * 255));
}

TEST_F(ShaderTest, SurfaceFacingAwayGetsTheBackAmbient) {
  const Vec3 p{1.5f, 0, 0}, n{0, -1, 0};
  const float c = Dot(Normalize(light.centre - p), n);
  ASSERT_LT(c, 0);
  EXPECT_EQ(Shade(p, n), static_cast<int>((0.1f + 0.2f * std::fabs(c)) * 255));
}

TEST_F(ShaderTest, DoubleSidedSurfaceDoesNotShadowItselfOnceLifted) {
  Build(true);
  const Vec3 p{1.5f, 0, 1.5f}, n{0, 1, 0};
  terms.specular = 0;
  const int lit = static_cast<int>(Dot(Normalize(light.centre - p), n) * 200);
  EXPECT_NEAR(Shade(p, n), lit, 1);
}

TEST(BoxLightTest, PlacedByCentreAndSizeAndSampledInside) {
  const BoxLight light = BoxLight::Default();
  EXPECT_EQ(light.corner, (Vec3{1.6f, 2, -2.4f}));
  EXPECT_EQ(light.xEdge, (Vec3{0.8f, 0, 0}));
  EXPECT_EQ(light.yEdge, (Vec3{0, 0, 0}));
  EXPECT_EQ(light.zEdge, (Vec3{0, 0, 0.8f}));
  RandomMT random, expected;
  for (int i = 0; i < 100; ++i) {
    const Vec3 s = light.Sample(random);
    const float r1 = expected.Next(), r2 = expected.Next();
    expected.Next();
    EXPECT_EQ(s, light.corner + light.zEdge * r1 + light.xEdge * r2);
    EXPECT_GE(s.x, 1.6f);
    EXPECT_LT(s.x, 2.4f);
    EXPECT_EQ(s.y, 2);
  }
}

}  // namespace
