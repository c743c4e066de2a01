/*
 * Tests the plane helpers, where a plane is a, b, c, d with a point on it satisfying a x + b y + c
 * z + d = 0. They cover building planes from a point and normal or from three points, normalising,
 * signed evaluation, and line intersection. They also check that degenerate input gives the
 * all-zero plane or no intersection instead of NaN.
 */
#include "platform/math/plane.h"

#include "tests/platform/math/math_test_helpers.h"

namespace platform {
namespace {

TEST(Plane, FromPointNormalContainsPoint) {
  // d = -(normal · point) = -(2 * 3) = -6. The normal is kept unnormalised, so PlaneDotNormal with
  // (1,1,1) gives 2.
  const Plane p = PlaneFromPointNormal({1, 2, 3}, {0, 0, 2});
  EXPECT_EQ(p, (Plane{0, 0, 2, -6}));
  EXPECT_FLOAT_EQ(PlaneDotCoord(p, {7, -4, 3}), 0.0f);
  EXPECT_FLOAT_EQ(PlaneDotNormal(p, {1, 1, 1}), 2.0f);
}

TEST(Plane, FromPointsUsesWindingForNormalDirection) {
  // The edges (1,0,0) and (0,1,0), taken in this winding, give normal +z. At z = 4 that makes d =
  // -4. The point (3,3,6) then gives 6 - 4 = 2. Swapping the last two points flips the normal.
  const Plane p = PlaneFromPoints({0, 0, 4}, {1, 0, 4}, {0, 1, 4});
  EXPECT_FLOAT_EQ(p.c, 1.0f);
  EXPECT_FLOAT_EQ(p.d, -4.0f);
  EXPECT_FLOAT_EQ(PlaneDotCoord(p, {3, 3, 6}), 2.0f);  // unit normal: the signed distance
  const Plane flipped = PlaneFromPoints({0, 0, 4}, {0, 1, 4}, {1, 0, 4});
  EXPECT_FLOAT_EQ(flipped.c, -1.0f);
}

// Collinear points give a zero cross product, and the result is the all-zero plane.
TEST(Plane, FromCollinearPointsIsZeroNotNaN) { EXPECT_EQ(PlaneFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), Plane{}); }

TEST(Plane, NormalizeScalesAllFourTerms) {
  EXPECT_EQ(PlaneNormalize({0, 0, 2, 4}), (Plane{0, 0, 1, 2}));
  // The normal (3,0,4) has length 5, so every term, d included, is divided by 5, giving (0.6, 0,
  // 0.8, 2). A zero normal gives the zero plane whatever d is.
  const Plane p = PlaneNormalize({3, 0, 4, 10});
  EXPECT_FLOAT_EQ(p.a, 0.6f);
  EXPECT_FLOAT_EQ(p.d, 2.0f);
  EXPECT_EQ(PlaneNormalize({0, 0, 0, 5}), Plane{});
}

// The intersection lies on the infinite line through both points. From (1,1,0) towards (2,1,1), z
// reaches 2 at twice the segment length, at (3,1,2).
TEST(Plane, IntersectLineExtendsBeyondTheSegment) {
  const Plane z2{0, 0, 1, -2};
  const auto inside = PlaneIntersectLine(z2, {1, 1, 0}, {1, 1, 4});
  ASSERT_TRUE(inside.has_value());
  ExpectNear(*inside, {1, 1, 2});
  const auto beyond = PlaneIntersectLine(z2, {1, 1, 0}, {2, 1, 1});
  ASSERT_TRUE(beyond.has_value());
  ExpectNear(*beyond, {3, 1, 2});
  const auto tilted = PlaneIntersectLine(PlaneFromPointNormal({0, 0, 0}, {1, 1, 0}), {-1, -3, 0}, {1, -1, 0});
  ASSERT_TRUE(tilted.has_value());
  ExpectNear(*tilted, {1, -1, 0});
}

TEST(Plane, LineParallelToPlaneHasNoIntersection) {
  // A direction with no component along the normal never meets the plane. Two identical points
  // give no direction at all.
  EXPECT_FALSE(PlaneIntersectLine({0, 0, 1, -2}, {0, 0, 0}, {5, 3, 0}).has_value());
  EXPECT_FALSE(PlaneIntersectLine({0, 0, 1, -2}, {1, 1, 1}, {1, 1, 1}).has_value());
}

}  // namespace
}  // namespace platform
