/*
 * Tests Curve, an ordered point list, for its edits, length measures, arc-length walks,
 * resampling, smoothing, trimming, ray picking, stroke splicing in Redraw, and storage. The free
 * falloff and binomial and Bezier helpers are tested as well. Small builders make straight lines,
 * unevenly sampled quarter circles and lifted strokes, so each case can state its expected numbers
 * directly. The storage tests go through stored_part helpers that write and read a curve as chunk
 * bytes. The archive test relies on that chunk being a 16-byte header followed by the same body
 * WriteArchive writes. FalloffWeight reads whatever range the last SetFalloffRange call set, so
 * each check follows its own SetFalloffRange call.
 */
#include "modelling/curves/curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/chunks/archive.h"
#include "platform/files/memory_file.h"
#include "platform/geometry/ray.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tests/modelling/stored_part_helpers.h"

namespace {

Curve MakeCurve(std::vector<Vec3> points) {
  Curve c;
  c.SetPoints(points);
  return c;
}

// n points along x from 0 to n - 1.
Curve Straight(int n) {
  // Point i lies at x = i. The points are distinct, so AddPoint skips none of them.
  Curve c;
  for (int i = 0; i < n; ++i) c.AddPoint({static_cast<float>(i), 0, 0});
  return c;
}

// A quarter circle of radius 10 in the x-y plane, sampled unevenly.
Curve Arc(int n) {
  Curve c;
  for (int i = 0; i < n; ++i) {
    // t grows with i², so samples crowd near the start. For n = 17, point 1 is at 1/256 of the
    // quarter turn and point 16 is at the full quarter.
    const float t = static_cast<float>(i * i) / static_cast<float>((n - 1) * (n - 1)) * 1.5707964f;
    c.AddPoint({10 * std::cos(t), 10 * std::sin(t), 0});
  }
  return c;
}

void ExpectFinite(const Curve& c) {
  for (const Vec3& p : c.Points()) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Only an exact repeat of the last point is dropped. A change of 0.0001 in z is kept, and so is a
// return to the earlier value.
TEST(Curve, AddPointSkipsExactRepeatOfTheLastPoint) {
  Curve c;
  c.AddPoint({1, 2, 3});
  c.AddPoint({1, 2, 3});
  EXPECT_EQ(c.GetNumPoints(), 1);
  c.AddPoint({1, 2, 3.0001f});
  c.AddPoint({1, 2, 3});
  EXPECT_EQ(c.GetNumPoints(), 3);
}

TEST(Curve, CopiesAreDeep) {
  Curve a = Straight(3);
  Curve b = a;
  // GetPoint returns a writable reference, so this edits b in place.
  b.GetPoint(1).y = 5;
  EXPECT_EQ(a.GetPoint(1).y, 0);
}

TEST(Curve, MeasuresOfShortCurvesAreZero) {
  // Curves with fewer than two points measure zero everywhere and walk to the origin.
  for (const Curve& c : {Curve{}, MakeCurve({{4, 5, 6}})}) {
    EXPECT_EQ(c.GetLength(), 0);
    EXPECT_EQ(c.GetLengthTo(3), 0);
    EXPECT_EQ(c.GetProjectedLength({0, 0, 1}), 0);
    EXPECT_EQ(c.GetDepthLength({0, 0, 1}), 0);
    EXPECT_EQ(c.GetPointAtDistance(1), Vec3{});
  }
}

TEST(Curve, LengthsAlongAndAcrossAViewDirection) {
  // Two segments: 3 along x, then 4 along z.
  const Curve c = MakeCurve({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
  EXPECT_FLOAT_EQ(c.GetLength(), 7);
  // Seen along z, the x segment counts as projected length and the z segment as depth length.
  EXPECT_FLOAT_EQ(c.GetProjectedLength({0, 0, 1}), 3);
  EXPECT_FLOAT_EQ(c.GetDepthLength({0, 0, 1}), 4);
  struct Case {
    int k;
    float length;
  };
  // k is clamped. Below 0 it gives 0, and past the last point it gives the total, 7.
  for (const Case& t : {Case{-2, 0}, Case{0, 0}, Case{1, 3}, Case{2, 7}, Case{9, 7}}) {
    EXPECT_FLOAT_EQ(c.GetLengthTo(t.k), t.length) << "k = " << t.k;
  }
}

TEST(Curve, PointAtDistanceWalksTheArcLength) {
  const Curve c = MakeCurve({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
  struct Case {
    float s;
    Vec3 expected;
  };
  // s = 5 lies 2 into the second segment, giving (3, 0, 2). Distances beyond either end stop at
  // that end.
  for (const Case& t : {Case{-1, {0, 0, 0}}, Case{0, {0, 0, 0}}, Case{1.5f, {1.5f, 0, 0}}, Case{3, {3, 0, 0}},
                        Case{5, {3, 0, 2}}, Case{7, {3, 0, 4}}, Case{100, {3, 0, 4}}}) {
    ExpectNear(c.GetPointAtDistance(t.s), t.expected);
  }
  // Measured along z only, the first segment has no length.
  ExpectNear(c.GetPointAtDepthDistance(2, {0, 0, 1}), {3, 0, 2});
  // Across z, the second segment has no length, so a projected distance of 1 stays on the first
  // segment.
  ExpectNear(c.GetPointAtProjectedDistance(1, {0, 0, 1}), {1, 0, 0});
}

TEST(Curve, ZeroLengthSegmentsGiveNoNaN) {
  const Curve c = MakeCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  for (float s : {-1.0f, 0.0f, 0.5f, 3.0f}) {
    const Vec3 p = c.GetPointAtDistance(s);
    // A tolerance of 0 means the exact point is required, with no NaN from dividing by a zero
    // length.
    ExpectNear(p, {1, 1, 1}, 0);
    ExpectNear(c.GetPointAtDepthDistance(s, {0, 1, 0}), {1, 1, 1}, 0);
  }
}

TEST(Curve, ResampleKeepsEndsAndSpacesEvenly) {
  for (int count : {2, 3, 7, 50, 1000}) {
    // The segments are 1, 0.5 and 8.5 long, 10 in all. For count = 7, the step is 10/6.
    Curve c = MakeCurve({{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {10, 0, 0}});
    c.Resample(count);
    ASSERT_EQ(c.GetNumPoints(), count);
    EXPECT_EQ(c.GetPoint(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(c.GetPoint(count - 1), (Vec3{10, 0, 0}));
    const float step = 10.0f / static_cast<float>(count - 1);
    for (int i = 1; i < count; ++i) EXPECT_NEAR(c.GetPoint(i).x - c.GetPoint(i - 1).x, step, 1e-3f);
  }
}

TEST(Curve, ResampleOfAnArcSpacesPointsEvenly) {
  Curve c = Arc(17);
  const float length = c.GetLength();
  c.Resample(64);
  ASSERT_EQ(c.GetNumPoints(), 64);
  // Chords of an evenly divided arc are all alike.
  const float chord = platform::Length(c.GetPoint(1) - c.GetPoint(0));
  for (int i = 2; i < 64; ++i) EXPECT_NEAR(platform::Length(c.GetPoint(i) - c.GetPoint(i - 1)), chord, 0.02f);
  // Chords cut corners, so the resampled length may differ slightly. The bound is 0.05.
  EXPECT_NEAR(c.GetLength(), length, 0.05f);
}

TEST(Curve, ResampleOfATinyCurveRepeatsTheFirstPoint) {
  // The total length is only 0.0004 here, and the test expects every resampled point to equal the
  // first.
  Curve c = MakeCurve({{2, 0, 0}, {2.0002f, 0, 0}, {2.0004f, 0, 0}});
  c.Resample(5);
  ASSERT_EQ(c.GetNumPoints(), 5);
  for (const Vec3& p : c.Points()) EXPECT_EQ(p, (Vec3{2, 0, 0}));
}

TEST(Curve, ResampleLeavesShortCurvesAndCountsBelowTwoAlone) {
  Curve one = MakeCurve({{1, 2, 3}});
  one.Resample(10);
  EXPECT_EQ(one.GetNumPoints(), 1);
  Curve c = Straight(4);
  // Counts below two leave the points as they were.
  for (int count : {-5, 0, 1}) {
    c.Resample(count);
    EXPECT_EQ(c.GetNumPoints(), 4);
  }
}

TEST(Curve, ResampleThroughRepeatedPointsStaysFinite) {
  // The repeats make zero-length segments. The total length is 2, so point 4 of 9 sits at 4/8 × 2
  // = 1.
  Curve c = MakeCurve({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  c.Resample(9);
  ASSERT_EQ(c.GetNumPoints(), 9);
  ExpectFinite(c);
  EXPECT_NEAR(c.GetPoint(4).x, 1, 1e-5f);
}

TEST(Curve, SmoothEndsWithAtLeast128Points) {
  struct Case {
    int before, after;
  };
  // A 40-point curve grows to 128 points, while 300 points stay 300.
  for (const Case& t : {Case{40, 128}, Case{300, 300}}) {
    Curve c = Arc(t.before);
    c.Smooth();
    EXPECT_EQ(c.GetNumPoints(), t.after);
    ExpectFinite(c);
  }
}

// A typed profile of a few points keeps its bulge: halving it first would leave the straight chord.
TEST(Curve, SmoothKeepsTheShapeOfASparseProfile) {
  // Five typed points bulge out to x = 1.8. After two Smooth calls, the widest point stays between
  // 1.4 and 1.8 and the ends keep their y.
  Curve c = MakeCurve({{0, -2, 0}, {1.2f, -1.9f, 0}, {1.8f, -1, 0}, {1.0f, 1, 0}, {0, 2, 0}});
  c.Smooth();
  c.Smooth();
  ASSERT_EQ(c.GetNumPoints(), 128);
  ExpectFinite(c);
  float widest = 0;
  for (const Vec3& p : c.Points()) widest = std::max(widest, p.x);
  EXPECT_GT(widest, 1.4f);
  EXPECT_LT(widest, 1.8f);
  EXPECT_NEAR(c.GetPoint(0).y, -2, 1e-5f);
  EXPECT_NEAR(c.GetPoint(127).y, 2, 1e-5f);
}

TEST(Curve, SmoothPassReadsNeighboursAsTheyWere) {
  Curve c = Straight(128);
  c.GetPoint(64).y = 4;
  // The weights are 1/4, 1/2 and 1/4, applied to values read before the pass. The bump of 4 gives
  // 1 to each neighbour and 2 to itself, and the end point stays put.
  c.SmoothPass();
  EXPECT_FLOAT_EQ(c.GetPoint(63).y, 1);
  EXPECT_FLOAT_EQ(c.GetPoint(64).y, 2);
  EXPECT_FLOAT_EQ(c.GetPoint(65).y, 1);
  EXPECT_FLOAT_EQ(c.GetPoint(0).y, 0);
}

TEST(Curve, SmoothRangeIsARunningFilterWithinBounds) {
  Curve c = Straight(6);
  c.GetPoint(2).y = 4;
  c.SmoothRange(1, 3);
  // Point 1 takes a quarter of point 2; point 2 then reads the new point 1.
  EXPECT_FLOAT_EQ(c.GetPoint(1).y, 1);
  EXPECT_FLOAT_EQ(c.GetPoint(2).y, 0.25f + 2);
  EXPECT_FLOAT_EQ(c.GetPoint(3).y, (0.25f + 2) * 0.25f);
  // Ranges reaching past either end touch neither end point.
  Curve d = Straight(5);
  d.GetPoint(0).y = 8;
  d.GetPoint(4).y = 8;
  d.SmoothRange(-10, 100);
  // Indices near the int limit must neither overflow into the curve nor move the end points.
  d.SmoothRange(2147483000, 2147483000);
  EXPECT_EQ(d.GetPoint(0).y, 8);
  EXPECT_EQ(d.GetPoint(4).y, 8);
}

TEST(Curve, CloseLoopMeetsAtTheMidpointOfTheEnds) {
  Curve c = MakeCurve({{0, 0, 0}, {1, 1, 0}, {4, 0, 2}});
  // The ends (0,0,0) and (4,0,2) both move to their midpoint (2,0,1). Inner points stay.
  c.CloseLoop();
  ExpectNear(c.GetPoint(0), {2, 0, 1});
  ExpectNear(c.GetPoint(2), {2, 0, 1});
  ExpectNear(c.GetPoint(1), {1, 1, 0});
  Curve one = MakeCurve({{1, 2, 3}});
  one.CloseLoop();
  EXPECT_EQ(one.GetPoint(0), (Vec3{1, 2, 3}));
}

TEST(Curve, RemoveBetweenKeepsBothEndsInEitherOrder) {
  for (auto [a, b] : {std::pair{2, 5}, std::pair{5, 2}}) {
    Curve c = Straight(8);
    // Only the points strictly between the two indices go: here 3 and 4, leaving 6. Equal or
    // out-of-range indices remove nothing.
    c.RemoveBetween(a, b);
    ASSERT_EQ(c.GetNumPoints(), 6);
    EXPECT_EQ(c.GetPoint(2).x, 2);
    EXPECT_EQ(c.GetPoint(3).x, 5);
  }
  for (auto [a, b] : {std::pair{3, 3}, std::pair{-1, 4}, std::pair{2, 8}}) {
    Curve c = Straight(8);
    c.RemoveBetween(a, b);
    EXPECT_EQ(c.GetNumPoints(), 8);
  }
}

TEST(Curve, TrimKeepsTheLongerSide) {
  struct Case {
    int k;
    float first, last;
    int count;
  };
  // Ten points 0..9: a cut near the end keeps the start, near the start the end (never from index 0).
  for (const Case& t : {Case{7, 0, 7, 8}, Case{9, 0, 8, 9}, Case{2, 1, 9, 9}, Case{0, 1, 9, 9}, Case{-50, 1, 9, 9},
                        Case{500, 0, 8, 9}}) {
    Curve c = Straight(10);
    // For example, k = 7 keeps points 0 to 7, while k = 2 keeps 1 to 9. Out-of-range k acts like
    // the nearer end.
    c.Trim(t.k);
    ASSERT_EQ(c.GetNumPoints(), t.count) << "k = " << t.k;
    EXPECT_EQ(c.GetPoint(0).x, t.first);
    EXPECT_EQ(c.GetPoint(t.count - 1).x, t.last);
  }
}

TEST(Curve, TrimOfAZeroLengthCurveNeverGoesNegative) {
  for (int k : {-3, 0, 2, 3, 4, 100}) {
    Curve c = MakeCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    // On a curve without length, any k must leave between one and all three points.
    c.Trim(k);
    EXPECT_GE(c.GetNumPoints(), 1);
    EXPECT_LE(c.GetNumPoints(), 3);
  }
}

TEST(Curve, RmsDistanceResamplesTheOtherAndRefusesUnmatchable) {
  const Curve a = Straight(5);
  Curve b = a;
  for (int i = 0; i < 5; ++i) b.GetPoint(i).y = 2;
  // Every point is 2 away, so the root mean square is 2.
  EXPECT_FLOAT_EQ(a.RmsDistance(b), 2);
  Curve dense = MakeCurve({{0, 2, 0}, {4, 2, 0}});
  // The two-point curve is resampled to match a before comparing, which still gives 2.
  EXPECT_NEAR(a.RmsDistance(dense), 2, 1e-5f);
  // If either side has fewer than two points, there is no match and the result is infinite.
  EXPECT_TRUE(std::isinf(a.RmsDistance(Curve{})));
  EXPECT_TRUE(std::isinf(a.RmsDistance(MakeCurve({{1, 0, 0}}))));
  EXPECT_TRUE(std::isinf(Curve{}.RmsDistance(Curve{})));
  EXPECT_TRUE(std::isinf(MakeCurve({{1, 0, 0}}).RmsDistance(a)));
}

TEST(Curve, ReverseMirrorAndTransform) {
  Curve c = MakeCurve({{1, 2, 3}, {4, 5, 6}});
  Curve r;
  r.AssignReversed(c);
  EXPECT_EQ(r.GetPoint(0), (Vec3{4, 5, 6}));
  // Reversing a curve into itself must read the source before overwriting it.
  r.AssignReversed(r);
  EXPECT_EQ(r.GetPoint(0), (Vec3{1, 2, 3}));
  c.MirrorX();
  EXPECT_EQ(c.GetPoint(1), (Vec3{-4, 5, 6}));
  // Mirrors about the plane through (0,1,0) with normal y, so y = 2 becomes 0.
  c.MirrorAboutPlane({0, 1, 0}, {0, 1, 0});
  ExpectNear(c.GetPoint(0), {-1, 0, 3});
  c.Transform(platform::MatrixTranslation(1, 1, 1));
  ExpectNear(c.GetPoint(0), {0, 1, 4});
}

TEST(Falloff, WeightFallsFromCentreToTheReachAndNeverBelowZero) {
  // 21 points, reach trunc(21 * 0.2) + 1 = 5 points each way.
  SetFalloffRange(21, 10, {0.2f, 0, 0});
  EXPECT_EQ(FalloffWeight(10), 1);
  EXPECT_FLOAT_EQ(FalloffWeight(8), 0.6f);
  EXPECT_FLOAT_EQ(FalloffWeight(13), 0.4f);
  EXPECT_EQ(FalloffWeight(15), 0);
  for (int i = -5; i < 30; ++i) EXPECT_GE(FalloffWeight(i), 0);
  // A reach past the ends falls to 0 exactly at the ends.
  SetFalloffRange(11, 3, {5, 0, 0});
  EXPECT_EQ(FalloffWeight(0), 0);
  EXPECT_EQ(FalloffWeight(10), 0);
  // The reach is cut at the ends. Index 0 is 3 from the centre, so index 2 gets 1 − 1/3.
  EXPECT_FLOAT_EQ(FalloffWeight(2), 2.0f / 3.0f);
  for (float odd : {NAN, INFINITY, -INFINITY, 1e30f}) {
    // NaN, infinite and huge reaches must still give weights in 0..1.
    SetFalloffRange(11, 3, {odd, 0, 0});
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(FalloffWeight(i) >= 0 && FalloffWeight(i) <= 1);
  }
}

TEST(Bezier, BinomialAndBernsteinEvaluation) {
  EXPECT_EQ(Binomial(3, 0), 1);
  EXPECT_EQ(Binomial(3, 1), 3);
  EXPECT_EQ(Binomial(4, 2), 6);
  EXPECT_EQ(Binomial(20, 10), 184756);
  // Choosing more than there are gives 0.
  EXPECT_EQ(Binomial(3, 4), 0);
  const Curve control = MakeCurve({{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}});
  ExpectNear(Curve::EvaluateBezier(control, 0), {0, 0, 0});
  ExpectNear(Curve::EvaluateBezier(control, 1), {3, 0, 0});
  // At 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8. That gives x = (9 + 3)/8 = 1.5 and y = (9
  // + 9)/8 = 2.25.
  ExpectNear(Curve::EvaluateBezier(control, 0.5f), {1.5f, 2.25f, 0});
  EXPECT_EQ(Curve::EvaluateBezier(Curve{}, 0.5f), Vec3{});
}

TEST(CurvePicking, PicksThePointNearestTheRay) {
  const Curve c = Straight(5);
  struct Case {
    float x;
    int point;
  };
  // A ray straight down at x: the nearer end of the segment under it.
  for (const Case& t : {Case{-3, 0}, Case{0.2f, 0}, Case{0.8f, 1}, Case{2.4f, 2}, Case{3.6f, 4}, Case{9, 4}}) {
    // For example, x = 0.8 is under segment 0–1 and nearer 1, while x = 2.4 is nearer 2. Rays past
    // the ends give the end points, and an empty curve gives 0.
    EXPECT_EQ(c.PickSegment({{t.x, 5, 0}, {0, -1, 0}}), t.point) << "x = " << t.x;
  }
  EXPECT_EQ(Curve{}.PickSegment({{0, 5, 0}, {0, -1, 0}}), 0);
}

TEST(CurvePicking, NearestPointSegmentAndRayParameter) {
  const Curve c = MakeCurve({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  Vec3 point{9, 9, 9};
  // The ray along z at (5, 2.5) passes nearest the second segment, at (4, 2.5, 0).
  ASSERT_TRUE(c.NearestPointToRay({{5, 2.5f, -10}, {0, 0, 1}}, point));
  ExpectNear(point, {4, 2.5f, 0});
  float t = -1;
  EXPECT_EQ(c.NearestSegmentToPoint({1.5f, 0.2f, 0}, t), 0);
  // t is the distance from the segment's start, not a fraction of it. Here segment 0 is 4 long and
  // t is 1.5.
  EXPECT_NEAR(t, 1.5f, 1e-5f);
  EXPECT_EQ(c.NearestSegmentToPoint({4.2f, 3, 0}, t), 1);
  EXPECT_NEAR(t, 3, 1e-5f);
  float distance = 0, along = 0;
  c.NearestRayParameter({{2, 0, -10}, {0, 0, 1}}, distance, along);
  EXPECT_NEAR(distance, 0, 1e-5f);
  // along is measured from the ray's origin at z = -10 to the curve at z = 0.
  EXPECT_NEAR(along, 10, 1e-4f);
  const Curve one = MakeCurve({{1, 1, 1}});
  Vec3 untouched{7, 7, 7};
  // A one-point curve has no segment, so the call returns false and leaves point untouched.
  EXPECT_FALSE(one.NearestPointToRay({{0, 0, 0}, {1, 0, 0}}, untouched));
  EXPECT_EQ(untouched, (Vec3{7, 7, 7}));
  one.NearestRayParameter({{0, 0, 0}, {1, 0, 0}}, distance, along);
  // With no segment, the distance comes back as 1.0e14.
  EXPECT_EQ(distance, 1.0e14f);
}

// The old curve: 21 points along x from 0 to 20 in the z = 0 plane, seen along z.
Curve RedrawOld() { return Straight(21); }

// A stroke from x0 to x1 lifted by `lift` in y, with points every 0.5.
Curve Stroke(float x0, float x1, float lift) {
  Curve c;
  // A point every 0.5. For example, Stroke(5.5, 12.5, 2) has 7/0.5 + 1 = 15 points, with the inner
  // ones at y = 2 and the ends at y = 0.1.
  const int n = static_cast<int>(std::fabs(x1 - x0) / 0.5f) + 1;
  for (int i = 0; i < n; ++i) {
    const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n - 1);
    const bool inside = i > 0 && i < n - 1;
    c.AddPoint({x, inside ? lift : 0.1f, 0});
  }
  return c;
}

TEST(CurveRedraw, SplicesAStrokeBetweenHeadAndTail) {
  Curve result;
  result.Redraw(RedrawOld(), Stroke(5.5f, 12.5f, 2), {0, 0, 1}, false, false);
  // Head 0..4, the 15 stroke points, tail from 13 on (past the segment the stroke ends on).
  ASSERT_EQ(result.GetNumPoints(), 5 + 15 + 8);
  EXPECT_EQ(result.GetPoint(4).x, 4);
  EXPECT_EQ(result.GetPoint(5).x, 5.5f);
  EXPECT_EQ(result.GetPoint(19).x, 12.5f);
  EXPECT_EQ(result.GetPoint(20).x, 13);
  // Along x the result never turns back.
  for (int i = 1; i < result.GetNumPoints(); ++i) EXPECT_GT(result.GetPoint(i).x, result.GetPoint(i - 1).x);
}

TEST(CurveRedraw, BackwardStrokeGivesTheSameResultAsForward) {
  for (bool smooth : {false, true}) {
    const Curve stroke = Stroke(5.5f, 12.5f, 2);
    Curve forward, backward, reversedStroke;
    reversedStroke.AssignReversed(stroke);
    forward.Redraw(RedrawOld(), stroke, {0, 0, 1}, smooth, false);
    backward.Redraw(RedrawOld(), reversedStroke, {0, 0, 1}, smooth, false);
    EXPECT_EQ(forward.GetNumPoints(), 28);
    // Comparing stored bytes demands bit-identical points from a stroke drawn in reverse.
    EXPECT_EQ(stored_part::ChunkBytes(forward), stored_part::ChunkBytes(backward));
  }
}

TEST(CurveRedraw, FarEndsReplaceOrExtendTheCurve) {
  struct Case {
    Curve stroke;
    int count;
    float first, last;
  };
  // The third case keeps the old tail from x = 4 to 20, which is 17 points.
  const std::vector<Case> cases = {
      {MakeCurve({{3, 8, 0}, {6, 9, 0}}), 2, 3, 6},                            // both far: the stroke
      {MakeCurve({{14.5f, 0.1f, 0}, {18, 6, 0}, {25, 9, 0}}), 17, 0, 25},      // near start: head + stroke
      {MakeCurve({{-5, 9, 0}, {-1, 4, 0}, {3.5f, 0.1f, 0}}), 3 + 17, -5, 20},  // near end: stroke + tail
  };
  for (const Case& t : cases) {
    Curve result;
    result.Redraw(RedrawOld(), t.stroke, {0, 0, 1}, false, false);
    ASSERT_EQ(result.GetNumPoints(), t.count);
    EXPECT_EQ(result.GetPoint(0).x, t.first);
    EXPECT_EQ(result.GetPoint(t.count - 1).x, t.last);
  }
}

TEST(CurveRedraw, ShortInputsGiveAnEmptyCurveAndAliasingIsSafe) {
  Curve result = Straight(3);
  // A one-point stroke or a one-point old curve empties the result.
  result.Redraw(RedrawOld(), MakeCurve({{1, 0, 0}}), {0, 0, 1}, true, false);
  EXPECT_EQ(result.GetNumPoints(), 0);
  result.Redraw(MakeCurve({{1, 0, 0}}), Stroke(0, 4, 1), {0, 0, 1}, true, false);
  EXPECT_EQ(result.GetNumPoints(), 0);
  Curve self = RedrawOld();
  // The same curve serves as the old curve and the result, and the result must still have 28
  // finite points.
  self.Redraw(self, Stroke(5.5f, 12.5f, 2), {0, 0, 1}, true, false);
  EXPECT_EQ(self.GetNumPoints(), 28);
  ExpectFinite(self);
}

std::vector<std::byte> Bytes(std::initializer_list<uint8_t> values) {
  std::vector<std::byte> out;
  for (uint8_t v : values) out.push_back(std::byte{v});
  return out;
}

TEST(CurveStorage, WritesGoldenBytes) {
  const Curve c = MakeCurve({{1, 0, -2}, {0.5f, 0, 0}});
  // Any change to the stored layout has to update these bytes.
  const auto expected = Bytes({0x01, 0x00, 0x01, 0x23, 1, 0, 0, 0, 44,   0,    0,    0,    44, 0, 0, 0,  // header
                               2,    0,    0,    0,                                                      // count
                               0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0xC0,               // 1, 0, -2
                               0x00, 0x00, 0x00, 0x3F, 0, 0, 0, 0, 0,    0,    0,    0});                // 0.5, 0, 0
  EXPECT_EQ(stored_part::ChunkBytes(c), expected);
}

TEST(CurveStorage, RoundTripsByteForByte) {
  for (const Curve& original : {Curve{}, MakeCurve({{3, 4, 5}}), Arc(300)}) {
    const auto bytes = stored_part::ChunkBytes(original);
    // The read replaces the two points already in the curve. Reading must consume exactly the
    // whole chunk.
    Curve read = MakeCurve({{9, 9, 9}, {8, 8, 8}});
    const auto result = stored_part::ReadChunkBytes(read, bytes);
    EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
    EXPECT_EQ(result.endPosition, bytes.size());
    EXPECT_EQ(stored_part::ChunkBytes(read), bytes);
  }
}

TEST(CurveStorage, ArchiveBodyMatchesTheChunkBody) {
  const Curve original = Arc(5);
  MemoryFile file;
  Archive store(file, Archive::Mode::Store);
  original.WriteArchive(store);
  store.Close();
  const auto chunk = stored_part::ChunkBytes(original);
  // The archive body must equal the chunk bytes after their 16-byte header.
  EXPECT_TRUE(std::equal(file.bytes().begin(), file.bytes().end(), chunk.begin() + 16, chunk.end()));
  file.Seek(0);
  Archive load(file, Archive::Mode::Load);
  Curve read;
  read.ReadArchive(load);
  EXPECT_EQ(stored_part::ChunkBytes(read), chunk);
}

TEST(CurveStorage, ShortBodiesAreReportedAndLoseNothing) {
  const auto full = stored_part::ChunkBytes(Arc(4));
  // Every body length short of the full one must be reported as damage and must leave the two
  // earlier points as they were.
  for (size_t body = 0; body < full.size() - 16; ++body) {
    Curve read = MakeCurve({{7, 7, 7}, {6, 6, 6}});
    const auto result = stored_part::ReadChunkBytes(read, stored_part::WithBodyCut(full, body));
    EXPECT_TRUE(result.log.Damaged()) << "body of " << body << " bytes";
    ASSERT_EQ(read.GetNumPoints(), 2);
    EXPECT_EQ(read.GetPoint(0), (Vec3{7, 7, 7}));
  }
}

TEST(CurveStorage, RefusesCountsBeyondTheBodyAndNonFinitePoints) {
  auto bytes = stored_part::ChunkBytes(MakeCurve({{1, 2, 3}, {4, 5, 6}}));
  struct Case {
    size_t at;
    uint32_t value;
  };
  for (const Case& t :
       {Case{16, 3}, Case{16, 0xFFFFFFFF}, Case{16, 0x15555556}, Case{20, 0x7FC00000}, Case{36, 0x7F800000}}) {
    auto damaged = bytes;
    stored_part::PutU32(damaged, t.at, t.value);
    Curve read = MakeCurve({{7, 7, 7}});
    const auto result = stored_part::ReadChunkBytes(read, damaged);
    EXPECT_TRUE(result.log.Damaged()) << "offset " << t.at;
    EXPECT_EQ(read.GetNumPoints(), 1);
    EXPECT_EQ(result.endPosition, damaged.size());
  }
}

TEST(CurveStorage, SkipsUnknownChildrenAndLongerBodies) {
  const Curve original = MakeCurve({{1, 2, 3}, {4, 5, 6}});
  // Appends an unknown 40-byte child, which the reader must skip.
  auto bytes = stored_part::WithUnknownChild(stored_part::ChunkBytes(original), 40);
  // A newer writer's extra body fields come after the points.
  auto longer = stored_part::ChunkBytes(original);
  longer.insert(longer.end(), 8, std::byte{0x11});
  // Rewrites both size fields, at offsets 8 and 12, to the new total, so the trailing 8 bytes
  // belong to the chunk.
  stored_part::PutU32(longer, 8, static_cast<uint32_t>(longer.size()));
  stored_part::PutU32(longer, 12, static_cast<uint32_t>(longer.size()));
  for (const auto& input : {bytes, longer}) {
    Curve read;
    const auto result = stored_part::ReadChunkBytes(read, input);
    EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
    EXPECT_EQ(result.endPosition, input.size());
    EXPECT_EQ(stored_part::ChunkBytes(read), stored_part::ChunkBytes(original));
  }
}

}  // namespace
