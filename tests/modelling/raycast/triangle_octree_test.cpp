// The triangle octree: its shape, culling and masks, and its hits against testing every triangle in order.
#include "modelling/raycast/triangle_octree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "modelling/raycast/mesh_feeders.h"
#include "tests/modelling/raycast/raycast_meshes.h"

namespace {

void Fill(TriangleOctree& tree, const TriangleList& triangles, bool doubleSided = false) {
  AppendMesh(tree, MeshOf(triangles), doubleSided);
  tree.Build();
}

// Nearest hits agree with the in-order search: the same triangle at the same t. The any-hit query
// agrees on whether there is a hit. Answers the tree's nearest hit (triangle -1 for none).
RayHit ExpectAgreesWithEveryTriangle(TriangleOctree& tree, const QueryRay& ray, const std::string& what) {
  RayHit fast, slow;
  const bool hit = tree.RayQuery(ray, &fast);
  EXPECT_EQ(hit, tree.LinearQuery(ray, &slow)) << what;
  QueryRay any = ray;
  any.number = 0;  // an any-hit query reads no mailbox
  EXPECT_EQ(tree.RayQuery(any, nullptr), hit) << what;
  if (!hit) return {};
  EXPECT_EQ(fast.triangle, slow.triangle) << what;
  EXPECT_NEAR(fast.t, slow.t, 1e-5f * std::fabs(slow.t)) << what;
  EXPECT_EQ(fast.normal, slow.normal) << what;
  EXPECT_EQ(fast.target, &tree);
  return fast;
}

TEST(TriangleOctree, SevenTrianglesMakeNoRootEightARootLeafNineASplitRoot) {
  std::mt19937 random(7);
  const TriangleList soup = RandomSoup(random, 9, 0.2f);
  for (int count : {7, 8, 9}) {
    TriangleOctree tree;
    Fill(tree, TriangleList(soup.begin(), soup.begin() + count));
    ASSERT_EQ(tree.HasRoot(), count >= 8) << count;
    if (count == 7) {
      // The box of the vertices, widened by the margin.
      BoundingBox expected;
      for (int i = 0; i < 7; ++i)
        for (const Vec3& p : soup[static_cast<size_t>(i)]) expected.AddPoint(p);
      EXPECT_FLOAT_EQ(tree.GetBoundingBox().minimum.x, expected.minimum.x - TriangleOctree::kTriangleMargin);
      EXPECT_FLOAT_EQ(tree.GetBoundingBox().maximum.z, expected.maximum.z + TriangleOctree::kTriangleMargin);
      continue;
    }
    const OctreeNode& root = tree.GetNode(0);
    EXPECT_EQ(root.leaf, count == 8) << count;
    if (count == 8) {
      EXPECT_EQ(tree.LeafTriangles(root).size(), 8u);
    }
    EXPECT_EQ(tree.GetBoundingBox().minimum, root.box.minimum);
  }
}

TEST(TriangleOctree, ChildrenAreTheOctantsWithXInBitTwoAndEveryTriangleLandsInAChildItTouches) {
  std::mt19937 random(3);
  TriangleOctree tree;
  Fill(tree, RandomSoup(random, 400, 0.1f));
  const OctreeNode& root = tree.GetNode(0);
  ASSERT_FALSE(root.leaf);
  const OctreeNode& highX = tree.GetNode(root.first + 4);
  EXPECT_EQ(highX.box.minimum, (Vec3{root.centre.x, root.box.minimum.y, root.box.minimum.z}));
  EXPECT_EQ(highX.box.maximum, (Vec3{root.box.maximum.x, root.centre.y, root.centre.z}));
  const OctreeNode& highYZ = tree.GetNode(root.first + 3);
  EXPECT_EQ(highYZ.box.minimum, (Vec3{root.box.minimum.x, root.centre.y, root.centre.z}));
  // No node deeper than the depth limit: walk down and count levels.
  int deepest = 0;
  std::vector<std::pair<uint32_t, int>> open{{0, 0}};
  std::vector<int> seen(static_cast<size_t>(tree.GetTriangleCount()), 0);
  while (!open.empty()) {
    const auto [index, level] = open.back();
    open.pop_back();
    deepest = std::max(deepest, level);
    const OctreeNode& node = tree.GetNode(index);
    if (node.leaf) {
      for (uint32_t t : tree.LeafTriangles(node)) seen[t] = 1;
      continue;
    }
    for (uint32_t i = 0; i < 8; ++i) open.push_back({node.first + i, level + 1});
  }
  EXPECT_LE(deepest, TriangleOctree::kDepth);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), tree.GetTriangleCount());
}

TEST(TriangleOctree, CubeAroundKeepsTheCentreAndTakesTheLargestExtent) {
  OctreeNode node;
  node.box.AddPoint({0, 0, 0});
  node.box.AddPoint({4, 2, 1});
  node.CubeAround();
  EXPECT_EQ(node.box.minimum, (Vec3{0, -1, -1.5f}));
  EXPECT_EQ(node.box.maximum, (Vec3{4, 3, 2.5f}));
}

TEST(TriangleOctree, SingleSidedFacesAreMissedFromBehindDoubleSidedOnesHitWithNormalsTurned) {
  // The square y = 0 facing +y, with ten more triangles far away so the tree has nodes.
  std::mt19937 random(11);
  TriangleList scene = Square(0, 1);
  const Vec3 up{0, 5, 0};
  for (const auto& tri : RandomSoup(random, 10, 0.05f)) scene.push_back({tri[0] + up, tri[1] + up, tri[2] + up});
  for (bool doubleSided : {false, true}) {
    TriangleOctree tree;
    Fill(tree, scene, doubleSided);
    ASSERT_TRUE(tree.HasRoot());
    RayHit hit;
    ASSERT_TRUE(tree.RayQuery({{0.3f, 2, 0.1f}, {0, -1, 0}, ray_mask::kCamera, 1}, &hit));
    EXPECT_FLOAT_EQ(hit.t, 2);
    EXPECT_EQ(hit.normal, (Vec3{0, 1, 0}));
    EXPECT_GT(hit.shadingNormal.y, 0);
    const QueryRay fromBelow{{0.3f, -2, 0.1f}, {0, 1, 0}, ray_mask::kCamera, 2};
    ASSERT_EQ(tree.RayQuery(fromBelow, &hit), doubleSided);
    if (!doubleSided) continue;
    EXPECT_FLOAT_EQ(hit.t, 2);
    EXPECT_EQ(hit.normal, (Vec3{0, -1, 0}));
    EXPECT_LT(hit.shadingNormal.y, 0);
  }
}

TEST(TriangleOctree, ARayIsTestedOnlyWhenItsMaskSharesABitWithTheTree) {
  TriangleOctree tree;
  Fill(tree, Square(0, 1));
  const QueryRay ray{{0, 1, 0}, {0, -1, 0}, ray_mask::kCamera, 1};
  EXPECT_TRUE(tree.RayQuery(ray, nullptr));
  tree.SetMask(4);
  EXPECT_FALSE(tree.RayQuery(ray, nullptr));
}

TEST(TriangleOctree, TextureCoordinatesAreInterpolatedAndWrappedIntoTheUnitSquare) {
  // MeshOf takes the paint-map coordinates from x and y: at (1.25, -0.25) they wrap to (0.25, 0.75).
  TriangleOctree tree;
  Fill(tree, {{Vec3{0, -2, 0}, Vec3{4, -2, 0}, Vec3{0, 2, 0}}});
  RayHit hit;
  ASSERT_TRUE(tree.RayQuery({{1.25f, -0.25f, 1}, {0, 0, -1}, ray_mask::kCamera, 1}, &hit));
  EXPECT_FLOAT_EQ(hit.u, 0.25f);
  EXPECT_FLOAT_EQ(hit.v, 0.75f);
}

TEST(TriangleOctree, NearestHitsOfRandomRaysMatchTestingEveryTriangle) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(-1, 1);
  struct Scene {
    const char* name;
    TriangleList triangles;
    bool doubleSided;
    float originSpread;  // rays start within this cube; the sphere's radius is 1
  };
  const Scene scenes[] = {
      {"small soup", RandomSoup(random, 60, 0.3f), false, 2},
      {"large soup", RandomSoup(random, 3000, 0.1f), true, 1.5f},
      {"sphere, from anywhere", Sphere({0.1f, -0.2f, 0.05f}, 1, 48, 96), false, 3},
      {"sphere, seen from inside", Sphere({0, 0, 0}, 1, 32, 64), true, 0.5f},
  };
  uint64_t number = 1;
  for (const Scene& scene : scenes) {
    TriangleOctree tree;
    Fill(tree, scene.triangles, scene.doubleSided);
    ASSERT_TRUE(tree.HasRoot());
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
      QueryRay ray;
      // From anywhere in the spread towards a point of the scene, the direction of any length.
      ray.origin = Vec3{unit(random), unit(random), unit(random)} * scene.originSpread;
      ray.direction =
          (Vec3{unit(random), unit(random), unit(random)} - ray.origin) * (0.1f + 2 * std::fabs(unit(random)));
      ray.number = number++;
      ExpectAgreesWithEveryTriangle(tree, ray, std::string(scene.name) + " ray " + std::to_string(i));
      hits += tree.LinearQuery(ray, nullptr);
    }
    EXPECT_GT(hits, 300) << scene.name;  // the rays do reach the triangles
  }
}

TEST(TriangleOctree, RaysAlongTheAxesAgreeWithEveryTriangleAndWithSlightlyTiltedRays) {
  std::mt19937 random(5);
  TriangleOctree tree;
  Fill(tree, RandomSoup(random, 2000, 0.15f), true);
  const Vec3 c = tree.GetNode(0).centre;
  constexpr float kTilt = 1e-6f;
  uint64_t number = 1;
  int hits = 0, tiltedAgree = 0;
  for (int i = 0; i < 200; ++i) {
    const float s = -1 + 2 * static_cast<float>(i) / 200;
    struct AxisRay {
      Vec3 origin, direction, tilt;
    };
    // On both middle planes, along each axis; zero components of both signs; starting inside and outside.
    const AxisRay rays[] = {
        {{c.x, c.y, s}, {0.0f, -0.0f, 1}, {kTilt, -kTilt, 0}},  {{c.x, c.y, -3}, {-0.0f, 0.0f, 1}, {-kTilt, kTilt, 0}},
        {{c.x, s, c.z}, {0.0f, -1, -0.0f}, {kTilt, 0, kTilt}},  {{3, c.y, s}, {-1, 0.0f, -0.0f}, {0, kTilt, -kTilt}},
        {{c.x, s, 0.5f * s}, {-0.0f, 0.3f, -1}, {kTilt, 0, 0}},
    };
    for (const AxisRay& r : rays) {
      const std::string what = "axis ray " + std::to_string(i);
      const RayHit straight =
          ExpectAgreesWithEveryTriangle(tree, {r.origin, r.direction, ray_mask::kCamera, number++}, what);
      const RayHit leaning =
          ExpectAgreesWithEveryTriangle(tree, {r.origin, r.direction + r.tilt, ray_mask::kCamera, number++}, what);
      hits += straight.triangle >= 0;
      tiltedAgree += straight.triangle == leaning.triangle && std::fabs(straight.t - leaning.t) < 1e-4f;
    }
  }
  EXPECT_GT(hits, 200);
  EXPECT_EQ(tiltedAgree, 1000);
}

// A fine grid of 32768 triangles in the plane z = 0 and four far specks that widen the root, so the
// leaves at the depth limit hold many triangles each: packets the rays miss are skipped, yet rays through
// shared vertices and edges and rays grazing the plane still find what every triangle finds. Where several
// triangles meet the ray at one point, any of them answers, at the same t.
TEST(TriangleOctree, CrowdedLeavesAgreeWithEveryTriangleOnSharedCornersAndGrazingRays) {
  constexpr int kQuads = 128;
  constexpr float kStep = 1.0f / kQuads;
  TriangleList grid;
  const auto at = [](int i, int j) { return Vec3{-0.5f + i * kStep, -0.5f + j * kStep, 0}; };
  for (int i = 0; i < kQuads; ++i) {
    for (int j = 0; j < kQuads; ++j) {
      grid.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      grid.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  for (const float x : {-2.0f, 2.0f})
    for (const float y : {-2.0f, 2.0f}) grid.push_back({Vec3{x, y, 0}, Vec3{x + 0.01f, y, 0}, Vec3{x, y + 0.01f, 0}});
  TriangleOctree tree;
  Fill(tree, grid, true);
  uint32_t crowded = 0;
  for (uint32_t i = 0; i < tree.GetNodeCount(); ++i) {
    const OctreeNode& node = tree.GetNode(i);
    if (node.leaf) crowded = std::max(crowded, node.count);
  }
  ASSERT_GT(crowded, 4u * PacketBlock::kTriangles);

  std::mt19937 random(11);
  std::uniform_int_distribution<int> corner(0, 2 * kQuads);
  std::uniform_real_distribution<float> unit(-1, 1);
  uint64_t number = 1;
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    // A grid corner or edge middle (in half steps), seen straight on, from a slant and from either side.
    const Vec3 target{-0.5f + corner(random) * kStep / 2, -0.5f + corner(random) * kStep / 2, 0};
    const float side = i % 2 ? 1.0f : -1.0f;
    const Vec3 slant{unit(random), unit(random), side};
    const Vec3 grazing{unit(random), unit(random), side * 0.002f};
    const QueryRay rays[] = {
        {target + Vec3{0, 0, side}, Vec3{0, 0, -side}, ray_mask::kCamera, number++},
        {target + slant, slant * -1.0f, ray_mask::kCamera, number++},
        {target + grazing * 300.0f, grazing * -1.0f, ray_mask::kCamera, number++},
    };
    for (const QueryRay& ray : rays) {
      RayHit fast, slow;
      const bool hit = tree.RayQuery(ray, &fast);
      ASSERT_EQ(hit, tree.LinearQuery(ray, &slow)) << i;
      EXPECT_EQ(tree.RayQuery({ray.origin, ray.direction, ray.mask, 0}, nullptr), hit) << i;
      if (!hit) continue;
      ++hits;
      EXPECT_NEAR(fast.t, slow.t, 1e-5f * slow.t) << i;
      TriangleHit own;
      ASSERT_TRUE(IntersectTriangle(tree.GetTriangle(fast.triangle), ray.origin, ray.direction, own)) << i;
      EXPECT_EQ(own.t, fast.t) << i;
    }
  }
  EXPECT_GT(hits, 1200);
}

TEST(TriangleOctree, RaysThatAreNotFiniteOrPointAwayMiss) {
  std::mt19937 random(1);
  TriangleOctree tree;
  Fill(tree, RandomSoup(random, 50, 0.2f));
  const float nan = std::nanf("");
  EXPECT_FALSE(tree.RayQuery({{0, 0, 5}, {nan, 0, -1}, ray_mask::kCamera, 1}, nullptr));
  EXPECT_FALSE(tree.RayQuery({{0, 0, 5}, {0, 0, 1}, ray_mask::kCamera, 2}, nullptr));
  EXPECT_FALSE(tree.RayQuery({{0, 0, 5}, {0, 0, 0}, ray_mask::kCamera, 3}, nullptr));
}

}  // namespace
