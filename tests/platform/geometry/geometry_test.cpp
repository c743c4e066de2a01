// Vector, ray, plane, triangle and transform helpers, checked against answers known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geometry/bounding_box.h"
#include "platform/geometry/curve_geometry.h"
#include "platform/geometry/ray_distance.h"
#include "platform/geometry/ray_triangle.h"
#include "platform/geometry/transform_about.h"
#include "platform/geometry/vec3_helpers.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Compares each component separately within the tolerance.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(VectorHelpers, NormalizeKeepsZeroAtZero) {
  Vec3 v{3, 0, 4};
  Vec3Normalize(v);
  ExpectNear(v, {0.6f, 0, 0.8f});
  Vec3 zero;
  // A zero vector stays zero rather than becoming NaN from a division by its length.
  Vec3Normalize(zero);
  EXPECT_EQ(zero, Vec3());
}

TEST(VectorHelpers, MeasuresAlongAndAcrossADirection) {
  const Vec3 v{3, 4, 12};
  const Vec3 up{0, 0, 1};
  // Across z, (3, 4) gives a length of 5; AbsDot drops the sign of −12; InRange includes both of
  // its ends.
  EXPECT_FLOAT_EQ(PerpendicularLength(v, up), 5.0f);
  EXPECT_FLOAT_EQ(AbsDot(v, -up), 12.0f);
  EXPECT_FLOAT_EQ(Vec3Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
  EXPECT_TRUE(InRange(2, 2, 3));
  EXPECT_TRUE(InRange(3, 2, 3));
  EXPECT_FALSE(InRange(3.5f, 2, 3));
}

TEST(VectorHelpers, TransformIgnoresW) {
  platform::Matrix m;
  m.m[0][3] = 1;  // a projective column: (1,0,0,1) would have w = 2
  m.m[3][0] = 5;  // translation in x
  // With that column w would be 2, and dividing by it would give (3, 1, 1.5) instead of (6, 2, 3).
  ExpectNear(Vec3Transform({1, 2, 3}, m), {6, 2, 3});
}

TEST(Transforms, RotateAboutKeepsCentreAndTurnsAroundIt) {
  const Vec3 centre{1, 2, 3};
  const platform::Matrix m = MatrixRotateAbout(centre, {0, 0, 1}, kPi / 2);
  ExpectNear(Vec3Transform(centre, m), centre);
  // Left-handed rotation about z turns +x towards +y.
  ExpectNear(Vec3Transform(centre + Vec3{2, 0, 0}, m), centre + Vec3{0, 2, 0});
}

TEST(Transforms, ScaleAboutAndTranslate) {
  const Vec3 centre{1, 1, 1};
  // (2, 3, 1) lies (1, 2, 0) from the centre; tripled that is (3, 6, 0), which gives (4, 7, 1).
  ExpectNear(Vec3Transform({2, 3, 1}, MatrixScaleAbout(centre, 3)), {4, 7, 1});
  ExpectNear(Vec3Transform({0, 0, 0}, MatrixTranslate(1, -2, 3)), {1, -2, 3});
}

TEST(RayTriangle, HitsGiveBarycentricsAndDistance) {
  // u weights v1 and v weights v2, as the through-vertex cases show.
  const Vec3 v0{0, 0, 0}, v1{2, 0, 0}, v2{0, 2, 0};
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float u, v, t;
  } cases[] = {
      {"interior", {{0.5f, 0.5f, 4}, {0, 0, -2}}, true, 0.25f, 0.25f, 2},
      {"through v0", {{0, 0, 1}, {0, 0, -1}}, true, 0, 0, 1},
      {"through v1", {{2, 0, 1}, {0, 0, -1}}, true, 1, 0, 1},
      {"through v2", {{0, 2, 1}, {0, 0, -1}}, true, 0, 1, 1},
      {"behind origin", {{0.5f, 0.5f, -3}, {0, 0, -1}}, true, 0.25f, 0.25f, -3},
      {"outside", {{2, 2, 1}, {0, 0, -1}}, false, 0, 0, 0},
      {"parallel in plane", {{-1, 0.5f, 0}, {1, 0, 0}}, false, 0, 0, 0},
      {"zero direction", {{0.5f, 0.5f, 1}, {0, 0, 0}}, false, 0, 0, 0},
  };
  // t counts lengths of the ray's direction vector, so the interior ray with a direction of length
  // 2 reaches z = 0 at t = 2. A hit behind the origin is still reported, with a negative t.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outputs start at −1 so that a hit which left one of them unset fails.
    float u = -1, v = -1, t = -1;
    ASSERT_EQ(IntersectRayTriangle(c.ray, v0, v1, v2, u, v, t), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(u, c.u, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
    EXPECT_NEAR(t, c.t, 1e-6f);
  }
}

TEST(BoundingBoxes, GrowByPointsAndBoxesAndTestOverlapWithTouchingIncluded) {
  BoundingBox box;
  box.AddBox(BoundingBox());  // an empty box adds nothing
  // An empty box has its minimum above its maximum, and adding another empty box keeps it that
  // way.
  EXPECT_GT(box.minimum.x, box.maximum.x);
  box.AddPoint({1, 2, 3});
  box.AddPoint({-1, 5, 0});
  EXPECT_EQ(box.minimum, (Vec3{-1, 2, 0}));
  EXPECT_EQ(box.maximum, (Vec3{1, 5, 3}));
  BoundingBox other;
  other.AddPoint({1, 5, 3});  // shares one corner
  // Boxes that only touch at a corner count as overlapping, in either order.
  EXPECT_TRUE(box.Overlaps(other));
  EXPECT_TRUE(other.Overlaps(box));
  other.AddPoint({4, 4, 4});
  box.AddBox(other);
  EXPECT_EQ(box.maximum, (Vec3{4, 5, 4}));
  BoundingBox apart;
  apart.AddPoint({0, 0, 4.5f});  // inside on x and y, beyond on z
  // Separation on a single axis is enough to rule out overlap.
  EXPECT_FALSE(box.Overlaps(apart));
  EXPECT_FALSE(BoundingBox().Overlaps(box));
  // Reset returns the box to the empty state.
  box.Reset();
  EXPECT_GT(box.minimum.x, box.maximum.x);
}

TEST(RayDistances, SegmentUnderTheRay) {
  // The ray runs along +x at height 1; the segment crosses under it along y at x = 3.
  const Ray ray{{0, 0, 1}, {5, 0, 0}};
  float distance = 0, t = 0;
  EXPECT_TRUE(RaySegmentDistance(ray, {3, -1, 0}, {3, 4, 0}, distance));  // closest at y = 0, first fifth
  EXPECT_FLOAT_EQ(distance, 1.0f);
  // With the endpoints swapped, the call is expected to return false.
  EXPECT_FALSE(RaySegmentDistance(ray, {3, 4, 0}, {3, -1, 0}, distance));
  RaySegmentDistanceParam(ray, {3, -1, 0}, {3, 4, 0}, distance, t);
  EXPECT_FLOAT_EQ(t, 3.0f);  // along the unit direction, whatever the stored length
  Vec3 point;
  RayPointDistance(ray, {3, -1, 0}, {3, 4, 0}, point, distance);
  ExpectNear(point, {3, 0, 0});
}

TEST(RayDistances, ClosestPointIsClampedToTheSegment) {
  const Ray ray{{0, 0, 1}, {1, 0, 0}};
  Vec3 point;
  float distance = 0;
  // The segment at x = 3 runs from y = 2 to y = 5, so the nearest point clamps to (3, 2, 0), which
  // is √(2² + 1²) = √5 from the ray at height 1.
  RayPointDistance(ray, {3, 2, 0}, {3, 5, 0}, point, distance);
  ExpectNear(point, {3, 2, 0});
  EXPECT_FLOAT_EQ(distance, std::sqrt(5.0f));
}

TEST(RayDistances, DegenerateInputsStayFinite) {
  const struct {
    const char* name;
    Ray ray;
    Vec3 p, q;
    float distance;
  } cases[] = {
      {"zero-length segment", {{0, 0, 0}, {1, 0, 0}}, {2, 3, 0}, {2, 3, 0}, 3},
      {"zero direction", {{0, 0, 0}, {0, 0, 0}}, {-1, 2, 0}, {1, 2, 0}, 2},
      {"parallel segment", {{0, 0, 0}, {1, 0, 0}}, {-1, 2, 0}, {1, 2, 0}, 2},
  };
  // A zero-length segment acts as a point 3 from the x axis, and a ray with zero direction acts as
  // the point at the origin, 2 from the segment at y = 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The NaN and −1 starting values show whether each output was written.
    float distance = -1, t = NAN;
    Vec3 point{NAN, NAN, NAN};
    RaySegmentDistance(c.ray, c.p, c.q, distance);
    EXPECT_NEAR(distance, c.distance, 1e-6f);
    RaySegmentDistanceParam(c.ray, c.p, c.q, distance, t);
    EXPECT_TRUE(std::isfinite(t));
    RayPointDistance(c.ray, c.p, c.q, point, distance);
    EXPECT_TRUE(Finite(point));
  }
}

TEST(RayDistances, PointLineDistanceClampsItsParameter) {
  const struct {
    Vec3 a, b, p;
    float distance, t;
  } cases[] = {
      {{0, 0, 0}, {4, 0, 0}, {1, 2, 0}, 2, 1},
      {{0, 0, 0}, {4, 0, 0}, {-3, 4, 0}, 5, 0},
      {{0, 0, 0}, {4, 0, 0}, {7, 4, 0}, 5, 4},
      {{1, 1, 1}, {1, 1, 1}, {1, 4, 5}, 5, 0},
  };
  // t is a length along a to b, clamped to [0, |ab|]. (1, 2, 0) projects to 1; (−3, 4, 0) clamps
  // to 0 at distance 5; (7, 4, 0) clamps to 4 at distance 5; and when a equals b, t is 0.
  for (const auto& c : cases) {
    float t = -1;
    EXPECT_FLOAT_EQ(PointLineDistance(c.a, c.b, c.p, t), c.distance);
    EXPECT_FLOAT_EQ(t, c.t);
  }
}

// TurnVector is the axis of the turn from a→b to b→c times its angle: +x to +y turns π/2 about +z,
// and +x to (1, −1, 0) turns π/4 about −z.
TEST(CurveGeometry, TurnVectorIsAxisTimesAngle) {
  // A right-angle left turn in the x-y plane.
  ExpectNear(TurnVector({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), {0, 0, kPi / 2});
  // A 45 degree right turn.
  ExpectNear(TurnVector({0, 0, 0}, {2, 0, 0}, {3, -1, 0}), {0, 0, -kPi / 4});
}

TEST(CurveGeometry, TurnVectorOfStraightOrRepeatedPointsIsZero) {
  const struct {
    const char* name;
    Vec3 a, b, c;
  } cases[] = {
      {"collinear in order", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
      {"first two coincide", {1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
      {"last two coincide", {1, 2, 3}, {4, 5, 6}, {4, 5, 6}},
      {"all coincide", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
  };
  // Each case must give exactly the zero vector.
  for (const auto& c : cases) EXPECT_EQ(TurnVector(c.a, c.b, c.c), Vec3()) << c.name;
}

TEST(CurveGeometry, CircleThroughThreePointsOfAKnownCircle) {
  // A circle of radius 5 about (1, 2, 3) in a tilted plane spanned by e1 and e2.
  const Vec3 centre{1, 2, 3};
  // e1 and e2 are orthogonal, since (1, 1, 0)·(−1, 1, 2) = 0, so at traces a true circle of radius
  // 5.
  const Vec3 e1 = platform::Normalize(Vec3{1, 1, 0});
  const Vec3 e2 = platform::Normalize(Vec3{-1, 1, 2});
  auto at = [&](float angle) { return centre + e1 * (5 * std::cos(angle)) + e2 * (5 * std::sin(angle)); };
  Vec3 found;
  float radius = 0, radius_squared = 0;
  ASSERT_TRUE(CircleThrough3Points(at(0.3f), at(2.0f), at(4.1f), found, radius, radius_squared));
  ExpectNear(found, centre, 1e-4f);
  EXPECT_NEAR(radius, 5.0f, 1e-4f);
  EXPECT_NEAR(radius_squared, 25.0f, 1e-3f);
}

TEST(CurveGeometry, CollinearOrRepeatedPointsHaveNoCircle) {
  Vec3 centre;
  float radius = 0, radius_squared = 0;
  // The cases are collinear points, then two coinciding points in different positions.
  EXPECT_FALSE(CircleThrough3Points({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, centre, radius, radius_squared));
  EXPECT_FALSE(CircleThrough3Points({1, 0, 0}, {1, 0, 0}, {2, 2, 0}, centre, radius, radius_squared));
  EXPECT_FALSE(CircleThrough3Points({1, 0, 0}, {2, 2, 0}, {1, 0, 0}, centre, radius, radius_squared));
  // A middle a hair off the line of a slanted stroke, as rounding puts it, is no bend.
  EXPECT_FALSE(CircleThrough({0.1f, 0.2f, 0.3f}, {1.9f, 1.55001f, -0.5f}, {3.7f, 2.9f, -1.3f}));
}

TEST(CurveGeometry, FlatArcGetsItsFarCentreInDoublePrecision) {
  // Half chord 2, height 0.005: radius (0.005^2 + 2^2) / 0.01.
  const std::optional<PreciseCircle> circle = CircleThrough({100, 7, 0}, {102, 7.005f, 0}, {104, 7, 0});
  ASSERT_TRUE(circle);
  // Widening 7.005f keeps the expectation on the same rounded value the function sees. The radius
  // comes to about 400, so the centre lies near y = −393.
  const double height = double{7.005f} - 7;
  const double radius = (height * height + 4) / (2 * height);
  EXPECT_NEAR(circle->radius, radius, 1e-6 * radius);
  // By symmetry, the centre sits straight below the middle point.
  EXPECT_NEAR(circle->centre.x, 102, 1e-9);
  EXPECT_NEAR(circle->centre.y, 7.005f - radius, 1e-6 * radius);
}

}  // namespace
