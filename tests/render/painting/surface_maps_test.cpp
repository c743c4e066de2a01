// Normal, curvature, distance and shadow maps over surfaces whose answers are known in closed form.
#include "render/painting/surface_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modelling/raycast/grid_machine.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/math/run_time_rand.h"
#include "platform/math/vector.h"

namespace {

constexpr float kPi = 3.14159265f;

// The unit square in the plane z = 0, facing +z (or -z when `facingDown`).
class PlaneSampler final : public SurfaceSampler {
 public:
  explicit PlaneSampler(bool facingDown = false) : facingDown_(facingDown) {}
  bool Sample(float u, float v, Vec3& position, Vec3& normal) const override {
    position = {u, v, 0};
    normal = {0, 0, facingDown_ ? -1.0f : 1.0f};
    return true;
  }

 private:
  bool facingDown_;
};

// The unit sphere, u round the equator and v from pole to pole; normals outward, or inward when asked.
class SphereSampler final : public SurfaceSampler {
 public:
  explicit SphereSampler(float normalSign) : sign_(normalSign) {}
  bool Sample(float u, float v, Vec3& position, Vec3& normal) const override {
    const float phi = 2 * kPi * u, theta = kPi * v;
    position = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    normal = position * sign_;
    return true;
  }

 private:
  float sign_;
};

// Every texel on one point: there is no spread to measure curvature by.
class PointSampler final : public SurfaceSampler {
 public:
  bool Sample(float, float, Vec3& position, Vec3& normal) const override {
    position = {1, 2, 3};
    normal = {0, 0, 1};
    return true;
  }
};

struct Map {
  Map(int side, uint32_t fill) : side(side), texels(size_t(side * side), fill) {}
  PaintPixels Pixels() { return {reinterpret_cast<uint8_t*>(texels.data()), side, side, side * 4}; }
  uint8_t Byte(int x, int y, int b) const { return reinterpret_cast<const uint8_t*>(&texels[size_t(y * side + x)])[b]; }

  int side;
  std::vector<uint32_t> texels;
};

// A square of side 2 `half` at height z, as a ray machine's only object.
void AddPlane(GridMachine& machine, float z, float half) {
  GeometryBuffer plane;
  plane.Allocate(4, 2);
  for (const auto& [x, y] : {std::pair{-half, -half}, {half, -half}, {-half, half}, {half, half}}) {
    GeometryVertex v;
    v.position = {x, y, z};
    plane.AddVertex(v);
  }
  plane.AddQuad(0, 1, 2, 3);
  machine.AppendMesh(plane);
  machine.Build();
}

TEST(NormalMap, AFaceAlongPlusZIsBlueWithRedAndGreenInTheMiddle) {
  Map map(8, 0);
  NormalMap(map.Pixels(), PlaneSampler());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(map.Byte(x, y, texel_byte::kBlue), 255);
      EXPECT_EQ(map.Byte(x, y, texel_byte::kRed), 127);
      EXPECT_EQ(map.Byte(x, y, texel_byte::kGreen), 127);
      EXPECT_EQ(map.Byte(x, y, texel_byte::kAlpha), 255);
    }
}

TEST(CurvatureMap, FlatIsTheMiddleValueAndASphereBulgesTowardsItsNormal) {
  Map flat(8, 0);
  CurvatureMap(flat.Pixels(), PlaneSampler());
  EXPECT_EQ(flat.Byte(4, 4, texel_byte::kRed), 127);
  EXPECT_EQ(flat.Byte(4, 4, texel_byte::kAlpha), 255);

  Map outward(16, 0), inward(16, 0);
  CurvatureMap(outward.Pixels(), SphereSampler(1));
  CurvatureMap(inward.Pixels(), SphereSampler(-1));
  // Away from the poles, where a box 0.02 across in v stays on the sphere's round part.
  for (int y = 4; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_GT(outward.Byte(x, y, texel_byte::kBlue), 128) << x << "," << y;
      EXPECT_LT(inward.Byte(x, y, texel_byte::kBlue), 127) << x << "," << y;
    }
}

TEST(CurvatureMap, PointsWithoutSpreadGiveTheMiddleValueNotNaN) {
  Map map(4, 0);
  CurvatureMap(map.Pixels(), PointSampler());
  EXPECT_EQ(map.Byte(1, 1, texel_byte::kGreen), 128);
}

TEST(DistanceMap, TheGapToAParallelPlaneIsScaledByTheDepth) {
  const float depth = std::sqrt(2.0f);
  struct Case {
    float otherZ;
    DistanceSense sense;
    uint32_t fill;
    int expected;
  };
  const Case cases[] = {
      // (0.5 + 0.3 / depth) 255 replaces a lower blue byte.
      {0.3f, DistanceSense::Add, 0x00000000, int((0.5f + 0.3f / depth) * 255)},
      // (0.5 - 0.3 / depth) 255 replaces a higher one.
      {-0.3f, DistanceSense::Subtract, 0xFFFFFFFF, int((0.5f - 0.3f / depth) * 255)},
      // A value not above the blue byte leaves the texel.
      {0.3f, DistanceSense::Add, 0xF0F0F0F0, 0xF0},
      // Nothing behind the surface: no hit.
      {-0.3f, DistanceSense::Add, 0x00000000, 0},
  };
  for (const Case& c : cases) {
    GridMachine machine;
    AddPlane(machine, c.otherZ, 5);
    Map map(8, c.fill);
    DistanceMap(map.Pixels(), PlaneSampler(), machine, depth, c.sense);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(map.Byte(3, 5, b), c.expected, 1) << c.otherZ << " byte " << b;
  }
}

TEST(DistanceMap, NothingIsWrittenWithoutAPositiveDepth) {
  GridMachine machine;
  AddPlane(machine, 0.3f, 5);
  for (float depth : {0.0f, -1.0f, NAN}) {
    Map map(4, 0);
    DistanceMap(map.Pixels(), PlaneSampler(), machine, depth, DistanceSense::Add);
    ShadowMap(map.Pixels(), PlaneSampler(), machine, depth);
    EXPECT_EQ(map.texels, std::vector<uint32_t>(16, 0)) << depth;
  }
}

TEST(ShadowMap, FourTurnedRaysATexelAgainstAParallelPlane) {
  const float depth = 2.0f, gap = 0.5f;
  GridMachine machine;
  AddPlane(machine, gap, 20);
  Map map(4, 0);
  platform::SeedRand(21);
  ShadowMap(map.Pixels(), PlaneSampler(), machine, depth);
  // The same rays in closed form: a ray climbing at dz reaches the plane at gap / dz, if within the depth.
  platform::SeedRand(21);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      int sum = 0;
      for (int ray = 0; ray < 4; ++ray) {
        const int i = platform::Rand() % 11, j = platform::Rand() % 11, k = platform::Rand() % 11;
        const Vec3 turned = Vec3{0, 0, 1} + Vec3{float(i - 5), float(j - 5), float(k - 5)} * 0.2f;
        const float length = platform::Length(turned);
        const float dz = length > 0 ? turned.z / length : 0;
        const float t = dz > 0 ? gap / dz : INFINITY;
        sum += t <= depth ? int(t / depth * 255) : 255;
      }
      EXPECT_NEAR(map.Byte(x, y, texel_byte::kBlue), sum / 4, 1) << x << "," << y;
      EXPECT_EQ(map.Byte(x, y, texel_byte::kBlue), map.Byte(x, y, texel_byte::kAlpha));
    }
}

TEST(ShadowMap, OpenSkyIsWhite) {
  GridMachine machine;
  AddPlane(machine, -1, 5);
  Map map(4, 0);
  ShadowMap(map.Pixels(), PlaneSampler(), machine, 1);
  EXPECT_EQ(map.texels, std::vector<uint32_t>(16, 0xFFFFFFFF));
}

}  // namespace
