// The predicates against 128-bit integer arithmetic on inputs where a plain double computation goes
// wrong: nearly collinear and nearly cocircular points, exactly degenerate ones, and the same sets scaled
// to tiny and huge coordinates.
#include "modelling/delaunay/exact_predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Int = __int128;

struct IntPoint {
  int64_t x, y;
};

int SignOf(Int v) { return (v > 0) - (v < 0); }

int IntOrient(IntPoint a, IntPoint b, IntPoint c) {
  return SignOf(Int(a.x - c.x) * (b.y - c.y) - Int(a.y - c.y) * (b.x - c.x));
}

int IntInCircle(IntPoint a, IntPoint b, IntPoint c, IntPoint d) {
  const Int adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  return SignOf((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady));
}

// Integer grid points shown as floats with the grid step 2^-shift: every value exact.
Point2 AsFloat(IntPoint p, int shift) {
  return {std::ldexp(static_cast<float>(p.x), -shift), std::ldexp(static_cast<float>(p.y), -shift)};
}

// Steps of one ulp around (0.5, 0.5), on the line through (12, 12) and (24, 24): in units of 2^-24.
std::vector<IntPoint> UlpGridNearLine() {
  std::vector<IntPoint> points;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) points.push_back({(1 << 23) + i, (1 << 23) + j});
  return points;
}

// Every lattice point on the circle of radius 5525 about the origin (180 of them).
std::vector<IntPoint> LatticeCircle() {
  constexpr int64_t r = 5525;
  std::vector<IntPoint> points;
  for (int64_t x = -r; x <= r; ++x) {
    const auto y = static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(r * r - x * x))));
    if (x * x + y * y != r * r) continue;
    points.push_back({x, y});
    if (y != 0) points.push_back({x, -y});
  }
  return points;
}

TEST(ExactPredicatesTest, OrientationOfNearlyCollinearPointsMatchesIntegers) {
  const IntPoint q{12 << 24, 12 << 24}, r{24LL << 24, 24LL << 24};
  for (const IntPoint& p : UlpGridNearLine()) {
    const int expected = IntOrient(p, q, r);
    const Point2 fp = AsFloat(p, 24), fq = AsFloat(q, 24), fr = AsFloat(r, 24);
    ASSERT_EQ(Orient2d(fp, fq, fr), expected) << p.x << "," << p.y;
    ASSERT_EQ(Orient2d(fq, fr, fp), expected);
    ASSERT_EQ(Orient2d(fq, fp, fr), -expected);
  }
}

TEST(ExactPredicatesTest, InCircleOfLatticeAndPerturbedPointsMatchesIntegers) {
  const std::vector<IntPoint> circle = LatticeCircle();
  ASSERT_EQ(circle.size(), 180u);
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, circle.size() - 1);
  std::uniform_int_distribution<int> nudge(-1, 1);
  int onCircle = 0;
  for (int k = 0; k < 20000; ++k) {
    IntPoint a = circle[pick(random)], b = circle[pick(random)], c = circle[pick(random)], d = circle[pick(random)];
    // Half the cases one unit off the circle, inside or outside.
    if (k % 2) d = {d.x + nudge(random), d.y + nudge(random)};
    if (IntOrient(a, b, c) <= 0) std::swap(a, b);
    const int expected = IntInCircle(a, b, c, d);
    onCircle += expected == 0;
    ASSERT_EQ(InCircle(AsFloat(a, 0), AsFloat(b, 0), AsFloat(c, 0), AsFloat(d, 0)), expected) << k;
  }
  EXPECT_GT(onCircle, 5000);
}

TEST(ExactPredicatesTest, ScalingByPowersOfTwoKeepsEverySign) {
  // Small integer points make collinear and cocircular sets common; scaling keeps them so exactly.
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> coordinate(-6, 6);
  for (int shift : {0, 120, 140, -100}) {
    for (int k = 0; k < 5000; ++k) {
      const IntPoint a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)},
          c{coordinate(random), coordinate(random)}, d{coordinate(random), coordinate(random)};
      const int turn = IntOrient(a, b, c);
      ASSERT_EQ(Orient2d(AsFloat(a, shift), AsFloat(b, shift), AsFloat(c, shift)), turn) << "shift " << shift;
      ASSERT_EQ(InCircle(AsFloat(a, shift), AsFloat(b, shift), AsFloat(c, shift), AsFloat(d, shift)),
                IntInCircle(a, b, c, d))
          << "shift " << shift;
    }
  }
}

TEST(ExactPredicatesTest, PointsFarApartInMagnitudeAreDecidedExactly) {
  // A subnormal, a tiny and a huge coordinate in one test: differences no double holds.
  const float tiny = std::ldexp(1.0f, -140), huge = std::ldexp(1.0f, 100);
  EXPECT_EQ(Orient2d({0, 0}, {huge, huge}, {tiny, tiny}), 0);
  EXPECT_EQ(Orient2d({0, 0}, {huge, huge}, {tiny, 0}), -1);
  EXPECT_EQ(Orient2d({0, 0}, {huge, huge}, {0, tiny}), 1);
  // The circle through (0, 0), (2h, 0), (0, 2h) has centre (h, h): (2h, 2h) lies on it.
  EXPECT_EQ(InCircle({0, 0}, {2 * huge, 0}, {0, 2 * huge}, {2 * huge, 2 * huge}), 0);
  EXPECT_EQ(InCircle({0, 0}, {2 * huge, 0}, {0, 2 * huge}, {2 * huge, 2 * huge - huge / 1024}), 1);
  EXPECT_EQ(InCircle({0, 0}, {2 * huge, 0}, {0, 2 * huge}, {-tiny, 0}), -1);
  EXPECT_EQ(InCircle({0, 0}, {2 * huge, 0}, {0, 2 * huge}, {tiny, tiny}), 1);
}

}  // namespace
