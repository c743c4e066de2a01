// The culling ray test of octree records and the two-sided test of grid records.
#include "modelling/raycast/triangle_records.h"

#include <gtest/gtest.h>

namespace {

// The triangle (0,0,0) (1,0,0) (0,1,0): its normal is +z, so rays along -z see its front.
const OctreeTriangle kSingle = OctreeTriangle::Make({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false);
// Same triangle as kSingle, but two-sided.
const OctreeTriangle kDouble = OctreeTriangle::Make({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);

TEST(OctreeTriangleRecord, HoldsTheFirstVertexTheEdgesAndTheUnitNormal) {
  const OctreeTriangle tri = OctreeTriangle::Make({1, 1, 1}, {3, 1, 1}, {1, 1, 5}, true);
  EXPECT_EQ(tri.v0, (Vec3{1, 1, 1}));
  EXPECT_EQ(tri.edge1, (Vec3{2, 0, 0}));
  EXPECT_EQ(tri.edge2, (Vec3{0, 0, 4}));
  // edge1 × edge2 = (2,0,0) × (0,0,4) = (0,-8,0), which normalises to (0,-1,0).
  EXPECT_EQ(tri.normal, (Vec3{0, -1, 0}));
  EXPECT_EQ(tri.doubleSided, 1u);
  // Collinear corners have a zero cross product and get a zero normal.
  EXPECT_EQ(OctreeTriangle::Make({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false).normal, Vec3());
}

TEST(OctreeTriangleRecord, CullsBackFacesUnlessDoubleSided) {
  struct Case {
    const char* name;
    const OctreeTriangle& tri;
    Vec3 origin, direction;
    bool hit;
    float u, v, t;
    bool back;
  };
  // u and v are the weights of edge1 and edge2 at the hit, so at (0.25, 0.5) they equal x and y. t
  // counts lengths of the direction: a direction four units long gives t = 0.5. A hit behind the
  // origin is still reported, with a negative t.
  const Case cases[] = {
      {"front", kSingle, {0.25f, 0.5f, 2}, {0, 0, -1}, true, 0.25f, 0.5f, 2, false},
      {"front, long direction", kSingle, {0.25f, 0.5f, 2}, {0, 0, -4}, true, 0.25f, 0.5f, 0.5f, false},
      {"behind the origin", kSingle, {0.25f, 0.5f, -2}, {0, 0, -1}, true, 0.25f, 0.5f, -2, false},
      {"back, single-sided", kSingle, {0.25f, 0.5f, -2}, {0, 0, 1}, false, 0, 0, 0, false},
      {"back, double-sided", kDouble, {0.25f, 0.5f, -2}, {0, 0, 1}, true, 0.25f, 0.5f, 2, true},
      {"in the plane", kDouble, {-1, 0.5f, 0}, {1, 0, 0}, false, 0, 0, 0, false},
      {"beside", kSingle, {0.75f, 0.5f, 2}, {0, 0, -1}, false, 0, 0, 0, false},
      {"on the long edge", kSingle, {0.5f, 0.5f, 2}, {0, 0, -1}, true, 0.5f, 0.5f, 2, false},
      {"through a vertex", kSingle, {0, 0, 2}, {0, 0, -1}, true, 0, 0, 2, false},
  };
  for (const Case& c : cases) {
    TriangleHit hit;
    ASSERT_EQ(IntersectTriangle(c.tri, c.origin, c.direction, hit), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_FLOAT_EQ(hit.u, c.u) << c.name;
    EXPECT_FLOAT_EQ(hit.v, c.v) << c.name;
    EXPECT_FLOAT_EQ(hit.t, c.t) << c.name;
    EXPECT_EQ(hit.back, c.back) << c.name;
  }
}

TEST(GridTriangleRecord, HitsFromEitherSideAndRefusesGrazingRays) {
  const Vec3 v0{0, 0, 0}, e1{1, 0, 0}, e2{0, 1, 0};
  float t = 0;
  ASSERT_TRUE(IntersectTwoSided(v0, e1, e2, {0.2f, 0.2f, 3}, {0, 0, -1}, t));
  EXPECT_FLOAT_EQ(t, 3);
  // A direction of length 2 from z = -3 reaches the plane at t = 1.5.
  ASSERT_TRUE(IntersectTwoSided(v0, e1, e2, {0.2f, 0.2f, -3}, {0, 0, 2}, t));
  EXPECT_FLOAT_EQ(t, 1.5f);
  ASSERT_TRUE(IntersectTwoSided(v0, e1, e2, {1, 0, 1}, {0, 0, -1}, t));  // a corner counts
  // This ray is all but parallel to the plane and is refused.
  EXPECT_FALSE(IntersectTwoSided(v0, e1, e2, {0.2f, 0.2f, 1}, {1, 0, -1e-10f}, t));
  // At (0.8, 0.8), u + v = 1.6, outside the triangle.
  EXPECT_FALSE(IntersectTwoSided(v0, e1, e2, {0.8f, 0.8f, 1}, {0, 0, -1}, t));
}

}  // namespace
