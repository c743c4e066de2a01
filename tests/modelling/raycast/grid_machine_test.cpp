// The paint maps' hashed grid: the farthest hit along a segment, the early outs, and far-away coordinates.
#include "modelling/raycast/grid_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "modelling/raycast/ray_counters.h"
#include "modelling/surface_items/surface_items.h"
#include "tests/modelling/raycast/raycast_meshes.h"
#include "tests/support/program_fixture.h"

namespace {

TriangleList Moved(TriangleList triangles, Vec3 by, float scale = 1) {
  for (auto& tri : triangles)
    for (Vec3& p : tri) p = p * scale + by;
  return triangles;
}

// The largest t in (0, length] over every triangle: what the walk must find.
bool FarthestOfAll(const TriangleList& triangles, const QueryRay& ray, float length, float& best) {
  bool found = false;
  for (const auto& tri : triangles) {
    float t = 0;
    if (IntersectTwoSided(tri[0], tri[1] - tri[0], tri[2] - tri[0], ray.origin, ray.direction, t) && t > 0 &&
        t <= length && (!found || t > best)) {
      best = t;
      found = true;
    }
  }
  return found;
}

class GridMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_rayCounters.Reset(); }

  test_support::ModelWiring wiring_;
};

TEST_F(GridMachineTest, OfTwoStackedPlanesTheFarOneWithinTheRayLengthIsReported) {
  GridMachine machine;
  auto item = std::make_unique<LatheItem>();
  TriangleList planes = Square(1, 1);
  for (const auto& tri : Square(2, 1)) planes.push_back(tri);
  item->GetMesh()->Geometry() = MeshOf(planes);
  machine.AddObject(*item);
  machine.Build();
  item.reset();  // the grid holds copies
  EXPECT_EQ(machine.GetBucketCount(), 42875);
  EXPECT_FLOAT_EQ(machine.GetCellSize(), 2.0f / 35);
  struct Case {
    float length;
    Vec3 origin, direction;
    bool hit;
    float t;
  };
  const Case cases[] = {
      {3, {0.2f, 0, 0.3f}, {0, 1, 0}, true, 2},        // both planes ahead: the far one
      {1.5f, {0.2f, 0, 0.3f}, {0, 1, 0}, true, 1},     // the far one lies beyond the segment
      {1.5f, {0.2f, 0, 0.3f}, {0, 2, 0}, true, 1},     // parameters along the direction as given
      {3, {0.2f, 3, 0.3f}, {0, -1, 0}, true, 2},       // from above: the lower plane is the far one
      {3, {0.2f, 1.5f, 0.3f}, {0, 1, 0}, true, 0.5f},  // the plane behind the origin does not count
      {0.5f, {0.2f, 0, 0.3f}, {0, 1, 0}, false, 0},
  };
  for (const Case& c : cases) {
    machine.SetRayLength(c.length);
    RayHit hit;
    ASSERT_EQ(machine.RayQuery({c.origin, c.direction}, &hit), c.hit) << c.length << " " << c.origin.y;
    if (c.hit) {
      EXPECT_FLOAT_EQ(hit.t, c.t);
    }
  }
  RayHit nearest;
  machine.SetRayLength(0.5f);
  ASSERT_TRUE(machine.LinearQuery({{0.2f, 0, 0.3f}, {0, 1, 0}}, &nearest));  // however far
  EXPECT_FLOAT_EQ(nearest.t, 1);
}

TEST_F(GridMachineTest, ASegmentMissingEveryObjectsBoxVisitsNoCell) {
  GridMachine machine;
  machine.AppendMesh(MeshOf(Moved(Square(0, 1), {-5, 0, 0})));
  machine.AppendMesh(MeshOf(Moved(Square(0, 1), {5, 0, 0})));
  machine.Build();
  machine.SetRayLength(2);
  const QueryRay rays[] = {
      {{0, -1, 0}, {0, 1, 0}},  // inside the grid's box, between the two objects
      {{0, 9, 0}, {0, 1, 0}},   // outside the grid's box
      {{-5, 2, 0}, {0, 1, 0}},  // above an object, pointing away
  };
  for (const QueryRay& ray : rays) EXPECT_FALSE(machine.RayQuery(ray, nullptr));
  EXPECT_EQ(g_rayCounters.cells, 0u);
  EXPECT_EQ(g_rayCounters.intersectionTests, 0u);
}

TEST_F(GridMachineTest, ATriangleInManyCellsIsTestedOncePerQuery) {
  // The triangle lies in the plane z = y and its box is the whole grid, so every bucket holds it.
  GridMachine machine;
  machine.AppendMesh(MeshOf({{Vec3{-1, -1, -1}, Vec3{1, -1, -1}, Vec3{0, 1, 1}}}));
  machine.Build();
  machine.SetRayLength(2);
  // Close to the plane, meeting it at t = 1; the walk comes back from the grid's edge at t = 1.8.
  RayHit hit;
  ASSERT_TRUE(machine.RayQuery({{0, 0.8f, 0.85f}, {0, -1, -1.05f}}, &hit));
  EXPECT_NEAR(hit.t, 1, 1e-5f);
  EXPECT_GT(g_rayCounters.cells, 10u);
  EXPECT_EQ(g_rayCounters.intersectionTests, 1u);
  EXPECT_EQ(g_rayCounters.mailboxSkips, g_rayCounters.cells - 1);
}

TEST_F(GridMachineTest, SegmentsFromFarOutsideAreClippedToTheGrid) {
  // The grid lies at negative coordinates; segments start a trillion units away on either side.
  const TriangleList planes = Moved(Square(0, 1), {-3e3f, -2e3f, -1e3f});
  GridMachine machine;
  machine.AppendMesh(MeshOf(planes));
  machine.Build();
  machine.SetRayLength(4e12f);
  const QueryRay rays[] = {
      {{-3e3f + 0.1f, -1e12f, -1e3f + 0.2f}, {0, 1, 0}},
      {{-3e3f + 0.1f, 1e12f, -1e3f + 0.2f}, {0, -1, 0}},
      {{-3e3f - 1e6f, -2e3f + 1e3f, -1e3f + 0.3f}, {1, -1e-3f, 0}},
  };
  for (const QueryRay& ray : rays) {
    float expected = 0;
    ASSERT_TRUE(FarthestOfAll(planes, ray, 4e12f, expected));
    RayHit hit;
    ASSERT_TRUE(machine.RayQuery(ray, &hit)) << ray.origin.x;
    EXPECT_FLOAT_EQ(hit.t, expected);
  }
  EXPECT_LT(g_rayCounters.cells, 200u);
}

TEST_F(GridMachineTest, FarthestHitsOfRandomSegmentsMatchTestingEveryTriangle) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> unit(-1, 1);
  struct Scene {
    const char* name;
    TriangleList triangles;
  };
  const Scene scenes[] = {
      {"soup", RandomSoup(random, 1500, 0.15f)},
      {"sphere", Sphere({0.2f, 0, -0.1f}, 0.9f, 24, 48)},
      {"far away and large", Moved(RandomSoup(random, 800, 0.2f), {3e6f, -2e6f, 1e6f}, 1e4f)},
  };
  for (const Scene& scene : scenes) {
    GridMachine machine;
    machine.AppendMesh(MeshOf(scene.triangles));
    machine.Build();
    const BoundingBox& box = machine.GetBoundingBox();
    const Vec3 middle = (box.minimum + box.maximum) * 0.5f, half = (box.maximum - box.minimum) * 0.5f;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
      const float length = 0.2f + 2 * std::fabs(unit(random));
      machine.SetRayLength(length);
      QueryRay ray;
      const Vec3 a{unit(random) * half.x * 1.5f, unit(random) * half.y * 1.5f, unit(random) * half.z * 1.5f};
      const Vec3 b{unit(random) * half.x, unit(random) * half.y, unit(random) * half.z};
      ray.origin = middle + a;
      ray.direction = (b - a) * (1 / length);  // the segment's far end lands at b
      RayHit hit;
      float expected = 0;
      const bool found = machine.RayQuery(ray, &hit);
      ASSERT_EQ(found, FarthestOfAll(scene.triangles, ray, length, expected)) << scene.name << " " << i;
      if (!found) continue;
      ++hits;
      ASSERT_FLOAT_EQ(hit.t, expected) << scene.name << " " << i;
    }
    EXPECT_GT(hits, 200) << scene.name;
  }
}

}  // namespace
