// The mesher over tables of awkward inputs, inserted one by one and all at once: every result must be a
// Delaunay triangulation of its enclosing triangle with every distinct inside point as a vertex.
#include "modelling/delaunay/delaunay_mesher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/triangulation_checks.h"

namespace {

using Points = std::vector<Point2>;
using Enclosure = std::array<Point2, 3>;

// The enclosing triangle the mesh points use.
constexpr Enclosure kMeshPointEnclosure{{{-6, -6}, {10, -1}, {-1, 10}}};

// ldexp multiplies each coordinate by 2^exponent, so orientation and shape stay exactly the same
// unless a value overflows or underflows. With exponent 12, the corner (-6, -6) becomes (-24576,
// -24576).
Enclosure Scaled(const Enclosure& e, int exponent) {
  Enclosure out;
  for (size_t i = 0; i < 3; ++i) out[i] = {std::ldexp(e[i].x, exponent), std::ldexp(e[i].y, exponent)};
  return out;
}

// Each point takes two draws in [0, 1), x first and then y, each scaled by 2^exponent. A fixed
// seed gives the same points on every run, so a failing case can be repeated.
Points Random(int count, unsigned seed, int exponent = 0) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Points points;
  for (int i = 0; i < count; ++i)
    points.push_back({std::ldexp(unit(random), exponent), std::ldexp(unit(random), exponent)});
  return points;
}

// Makes side × side points from 0 to 1 inclusive on both axes. Grid(31) gives 961 points 1/30
// apart. A side of 1 divides 0 by 0, which gives NaN coordinates.
Points Grid(int side) {
  Points points;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      points.push_back(
          {static_cast<float>(i) / static_cast<float>(side - 1), static_cast<float>(j) / static_cast<float>(side - 1)});
  return points;
}

// Nearly cocircular (rounded sines and cosines), the centre last: its cavity is the whole disc.
Points CircleThenCentre(int count) {
  Points points;
  for (int i = 0; i < count; ++i) {
    // The angles are evenly spaced, but cos and sin are rounded to double and then to float, so
    // the points sit only near the circle, not exactly on it.
    const double a = 2 * std::numbers::pi * i / count;
    points.push_back({static_cast<float>(0.5 + 0.5 * std::cos(a)), static_cast<float>(0.5 + 0.5 * std::sin(a))});
  }
  points.push_back({0.5f, 0.5f});
  return points;
}

// Exactly cocircular: the 180 lattice points at distance 5525 from (6000, 6000), then the centre.
Points LatticeCircle() {
  constexpr int64_t r = 5525;
  Points points;
  for (int64_t x = -r; x <= r; ++x) {
    // The square root is rounded to the nearest integer, and the next line keeps x only when that
    // y solves x² + y² = r² exactly.
    const auto y = static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(r * r - x * x))));
    if (x * x + y * y != r * r) continue;
    points.push_back({static_cast<float>(6000 + x), static_cast<float>(6000 + y)});
    // Skipping the mirror when y is 0 stops (±r, 0) from being added twice. With the 6000 offset,
    // coordinates stay integers between 475 and 11525, which every float holds exactly.
    if (y != 0) points.push_back({static_cast<float>(6000 + x), static_cast<float>(6000 - y)});
  }
  points.push_back({6000, 6000});
  return points;
}

Points Collinear() {
  Points points;
  // The diagonal and the horizontal line at 0.25 both contain (0.25, 0.25), at i = 100. So this
  // set has 800 points but 799 distinct ones.
  for (int i = 0; i < 400; ++i) points.push_back({static_cast<float>(i) / 400, static_cast<float>(i) / 400});
  for (int i = 0; i < 400; ++i) points.push_back({static_cast<float>(i) / 400, 0.25f});
  return points;
}

Points Repeated(Points points, int times) {
  Points out;
  for (int k = 0; k < times; ++k) out.insert(out.end(), points.begin(), points.end());
  // Shuffling with a fixed seed mixes the copies, so a duplicate can arrive long after its first
  // copy, not right after it.
  std::shuffle(out.begin(), out.end(), std::mt19937(3));
  return out;
}

// A 30 x 30 block of neighbouring floats at (1, 1): the smallest distinct steps there are.
Points UlpBlock() {
  Points points;
  float x = 1;
  // nextafter moves to the next float towards 2. Near 1 that is a step of 2^-23, so the block
  // spans 29 such steps on each axis.
  for (int i = 0; i < 30; ++i, x = std::nextafter(x, 2.0f)) {
    float y = 1;
    for (int j = 0; j < 30; ++j, y = std::nextafter(y, 2.0f)) points.push_back({x, y});
  }
  return points;
}

// Subnormal, tiny and ordinary coordinates together.
Points MixedMagnitudes() {
  // Each of the five points at an exponent e is (i·2^e, (6−i)·2^e), so they lie on the line x + y
  // = 6·2^e. At e = −149 they are subnormals, starting with (2^-149, 5·2^-149).
  Points points = Random(200, 5);
  for (int e : {-149, -140, -126, -100, -60, -20})
    for (int i = 1; i < 6; ++i)
      points.push_back({std::ldexp(static_cast<float>(i), e), std::ldexp(static_cast<float>(6 - i), e)});
  return points;
}

// On the enclosing triangle's corners and edges, or not finite: all refused.
Points Refused() {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The first three points are the corners. (2, -3.5) is the midpoint of the edge from (-6, -6) to
  // (10, -1). (-6, 2) and (20, 20) lie beyond the edges. None is strictly inside, so this case
  // expects only the three corners.
  return {{-6, -6}, {10, -1}, {-1, 10}, {2, -3.5f}, {-6, 2}, {inf, 0}, {0, nan}, {-inf, -inf}, {20, 20}};
}

struct AwkwardCase {
  std::string name;
  Points points;
  // Cases whose points are scaled up or down pass a matching scaled enclosure. The rest use the
  // default.
  Enclosure enclosure = kMeshPointEnclosure;
};

std::vector<AwkwardCase> AwkwardCases() {
  return {
      {"random", Random(3000, 1)},
      {"grid", Grid(31)},
      {"circle_then_centre", CircleThenCentre(2000)},
      {"lattice_circle", LatticeCircle(), Scaled(kMeshPointEnclosure, 12)},
      {"collinear", Collinear()},
      {"repeated", Repeated(Random(300, 2), 3)},
      {"repeated_grid", Repeated(Grid(12), 2)},
      {"ulp_block", UlpBlock()},
      {"tiny", Random(500, 4, -120), Scaled(kMeshPointEnclosure, -120)},
      {"huge", Random(500, 4, 100), Scaled(kMeshPointEnclosure, 100)},
      {"mixed_magnitudes", MixedMagnitudes()},
      {"refused", Refused()},
  };
}

// The distinct points strictly inside the enclosure: what must become vertices.
size_t DistinctInside(const AwkwardCase& c) {
  const Enclosure& e = c.enclosure;
  // Every edge test is compared with the corners' own turn, so the check works for either winding.
  // A point on an edge or at a corner gives 0 there, which excludes it.
  const int turn = Orient2d(e[0], e[1], e[2]);
  std::set<std::pair<float, float>> inside;
  for (const Point2& p : c.points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (Orient2d(e[0], e[1], p) == turn && Orient2d(e[1], e[2], p) == turn && Orient2d(e[2], e[0], p) == turn)
      inside.insert({p.x + 0.0f, p.y + 0.0f});
  }
  return inside.size();
}

TEST(DelaunayMesherTest, AwkwardInputsNeverLeaveAHoleOrAnOverlap) {
  for (const AwkwardCase& c : AwkwardCases()) {
    // The extra 3 covers the enclosure's corners, which are vertices too.
    const size_t expected = DistinctInside(c) + 3;
    DelaunayMesher oneByOne;
    ASSERT_TRUE(oneByOne.Begin(c.enclosure[0], c.enclosure[1], c.enclosure[2])) << c.name;
    for (const Point2& p : c.points) oneByOne.Insert(p);
    EXPECT_EQ(static_cast<size_t>(oneByOne.VertexCount()), expected) << c.name;
    EXPECT_EQ(triangulation_checks::Check(oneByOne), "") << c.name << ", one by one";

    DelaunayMesher allAtOnce;
    ASSERT_TRUE(allAtOnce.Begin(c.enclosure[0], c.enclosure[1], c.enclosure[2])) << c.name;
    // made has one entry per input point, in input order, with kNone where the point made no
    // vertex. The loop below checks that each vertex it names holds that input's exact
    // coordinates.
    const std::vector<int32_t> made = allAtOnce.InsertAll(c.points);
    EXPECT_EQ(static_cast<size_t>(allAtOnce.VertexCount()), expected) << c.name;
    EXPECT_EQ(triangulation_checks::Check(allAtOnce), "") << c.name << ", all at once";
    for (size_t i = 0; i < made.size(); ++i) {
      if (made[i] == DelaunayMesher::kNone) continue;
      const Point2 v = allAtOnce.Vertices()[static_cast<size_t>(made[i])];
      ASSERT_TRUE(v.x == c.points[i].x && v.y == c.points[i].y) << c.name << " point " << i;
    }
  }
}

TEST(DelaunayMesherTest, EachInsertionSaysWhyAPointWasRefused) {
  DelaunayMesher mesher;
  ASSERT_TRUE(mesher.Begin(kMeshPointEnclosure[0], kMeshPointEnclosure[1], kMeshPointEnclosure[2]));
  using I = DelaunayMesher::Insertion;
  struct Case {
    Point2 p;
    I result;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The order matters: the second (0.5, 0.5) and the (0, 0) are duplicates only because an equal
  // point came earlier, and -0.0 equals 0. That leaves 3 corners plus 2 inserted points, the 5
  // checked below.
  for (const Case& c : {Case{{0.5f, 0.5f}, I::Inserted}, Case{{0.5f, 0.5f}, I::Duplicate},
                        Case{{-0.0f, 0}, I::Inserted}, Case{{0, 0}, I::Duplicate}, Case{{-6, -6}, I::Outside},
                        Case{{2, -3.5f}, I::Outside}, Case{{30, 0}, I::Outside}, Case{{nan, 0}, I::NotFinite}}) {
    EXPECT_EQ(mesher.Insert(c.p), c.result) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(mesher.VertexCount(), 5);
}

// The fan an insertion reports holds every triangle it changed, each with the new point as a corner.
TEST(DelaunayMesherTest, TheFanIsExactlyWhatAnInsertionChanged) {
  for (const auto& [name, points] : {std::pair{"random", Random(300, 6)}, std::pair{"grid", Grid(12)},
                                     std::pair{"repeated", Repeated(Random(40, 7), 2)}}) {
    SCOPED_TRACE(name);
    DelaunayMesher mesher;
    ASSERT_TRUE(mesher.Begin(kMeshPointEnclosure[0], kMeshPointEnclosure[1], kMeshPointEnclosure[2]));
    for (const Point2& p : points) {
      // Copied by value, because the insertion rewrites the triangles that Triangles() shows.
      const std::vector<DelaunayMesher::Triangle> before(mesher.Triangles().begin(), mesher.Triangles().end());
      if (mesher.Insert(p) != DelaunayMesher::Insertion::Inserted) continue;
      const auto newest = static_cast<int32_t>(mesher.VertexCount() - 1);
      const std::set<int32_t> fan(mesher.Fan().begin(), mesher.Fan().end());
      // Equal sizes mean the fan lists no triangle index twice.
      ASSERT_EQ(fan.size(), mesher.Fan().size());
      // A point inserted strictly inside a triangulation adds exactly two triangles, however large
      // its cavity is.
      ASSERT_EQ(mesher.Triangles().size(), before.size() + 2);
      // Triangles outside the fan must keep their vertices at the same index, so an insertion may
      // only rewrite fan slots or append new ones.
      for (size_t t = 0; t < mesher.Triangles().size(); ++t) {
        const DelaunayMesher::Triangle& now = mesher.Triangles()[t];
        if (fan.contains(static_cast<int32_t>(t)))
          ASSERT_NE(std::ranges::find(now.vertex, newest), now.vertex.end()) << t;
        else
          ASSERT_EQ(now.vertex, before[t].vertex) << t;
      }
    }
  }
}

TEST(DelaunayMesherTest, ThreePointsGiveOneTriangleAwayFromTheEnclosure) {
  DelaunayMesher mesher;
  ASSERT_TRUE(mesher.Begin(kMeshPointEnclosure[0], kMeshPointEnclosure[1], kMeshPointEnclosure[2]));
  // These three points become vertices 3, 4 and 5, after the corners 0 to 2. Only the triangle
  // they make has no corner among its vertices.
  for (Point2 p : {Point2{0, 0}, Point2{1, 0}, Point2{0, 1}})
    ASSERT_EQ(mesher.Insert(p), DelaunayMesher::Insertion::Inserted);
  std::vector<std::array<int32_t, 3>> inner;
  for (const auto& t : mesher.Triangles())
    if (std::ranges::all_of(t.vertex, [](int32_t v) { return v > 2; })) inner.push_back(t.vertex);
  ASSERT_EQ(inner.size(), 1u);
  std::ranges::sort(inner[0]);
  EXPECT_EQ(inner[0], (std::array<int32_t, 3>{3, 4, 5}));
}

TEST(DelaunayMesherTest, APointOutsideTheEnclosureChangesNothing) {
  DelaunayMesher mesher;
  ASSERT_TRUE(mesher.Begin(kMeshPointEnclosure[0], kMeshPointEnclosure[1], kMeshPointEnclosure[2]));
  mesher.InsertAll(Random(50, 8));
  const std::vector<DelaunayMesher::Triangle> before(mesher.Triangles().begin(), mesher.Triangles().end());
  EXPECT_EQ(mesher.Insert({11, 11}), DelaunayMesher::Insertion::Outside);
  ASSERT_EQ(mesher.Triangles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Neighbour links are compared as well, so a refused point may not rewire adjacency either.
    EXPECT_EQ(mesher.Triangles()[i].vertex, before[i].vertex);
    EXPECT_EQ(mesher.Triangles()[i].neighbour, before[i].neighbour);
  }
}

TEST(DelaunayMesherTest, ADegenerateEnclosureIsRefused) {
  DelaunayMesher mesher;
  EXPECT_FALSE(mesher.Begin({0, 0}, {1, 1}, {2, 2}));
  EXPECT_FALSE(mesher.Begin({0, 0}, {1, 0}, {0, std::numeric_limits<float>::infinity()}));
  // After Begin fails, no enclosure is in place, so even a point between the given corners is
  // reported as outside.
  EXPECT_EQ(mesher.Insert({0.1f, 0.1f}), DelaunayMesher::Insertion::Outside);
  // Clockwise corners serve as well as counter-clockwise ones.
  ASSERT_TRUE(mesher.Begin(kMeshPointEnclosure[2], kMeshPointEnclosure[1], kMeshPointEnclosure[0]));
  mesher.InsertAll(Grid(9));
  EXPECT_EQ(triangulation_checks::Check(mesher), "");
}

// Corners on the hull of the points, counter-clockwise (monotone chain, collinear points left out).
size_t HullCount(Points points) {
  // Sorting by x and then by y gives the order the lower and upper chains are built in.
  std::ranges::sort(points, [](Point2 a, Point2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  // 2n slots hold both chains, including the repeated start point.
  std::vector<Point2> hull(2 * points.size());
  size_t k = 0;
  for (const Point2& p : points) {
    while (k >= 2 && Orient2d(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // lower = k + 1 stops the upper chain from popping points of the finished lower chain.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Orient2d(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The last point stored repeats the first, so it is not counted.
  return k - 1;
}

TEST(DelaunayMesherTest, RandomPointsInTheUnitSquareGiveTheDelaunayTriangulationOfTheirHull) {
  const Points points = Random(3000, 21);
  // An enclosure far enough away that no triangle over the points has it inside its circumcircle.
  DelaunayMesher mesher;
  ASSERT_TRUE(mesher.Begin({-1e7f, -1e7f}, {3e7f, -1e7f}, {-1e7f, 3e7f}));
  mesher.InsertAll(points);
  // 3003 holds only if the 3000 random points are distinct, plus the 3 corners.
  ASSERT_EQ(mesher.VertexCount(), 3003);
  EXPECT_EQ(triangulation_checks::Check(mesher, true), "");
  const size_t inner = static_cast<size_t>(std::ranges::count_if(mesher.Triangles(), [](const auto& t) {
    return std::ranges::all_of(t.vertex, [](int32_t v) { return v > 2; });
  }));
  // A triangulation of n points with h hull corners has 2n − 2 − h triangles. For four points at a
  // square's corners that is 8 − 2 − 4 = 2.
  EXPECT_EQ(inner, 2 * points.size() - 2 - HullCount(points));
}

}  // namespace
