// Grid sizes and the lathe, tube and loft samplers over known curves.
#include "modelling/surfaces/grid_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modelling/surfaces/lathe_samplers.h"
#include "modelling/surfaces/sweep_samplers.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"

namespace {

using platform::Dot;
using platform::Length;

using platform::kPi;

// Rows of length `row_length` stacked along an object of length `length`.
class FlatSampler : public GridSampler {
 public:
  // Sample t runs from 0 to 1 across the columns and is placed at x = t × row length on the
  // current row. The two lengths give ChooseGridSize its proportions.
  FlatSampler(float row_length, float length) : row_length_(row_length), length_(length) {}
  GridSample Sample() override {
    const float t = static_cast<float>(Column()) / static_cast<float>(Columns() - 1);
    return {{t * row_length_, static_cast<float>(CurrentRow()), 0}, t, 0};
  }
  Vec3 BeginRow() override { return {}; }
  float Length() const override { return length_; }

 private:
  float row_length_, length_;
};

Curve MakeCurve(std::vector<Vec3> points) {
  Curve c;
  c.SetPoints(points);
  return c;
}

// n points of an arc of radius r in the x-y plane from angle t0 to t1, around `centre`.
Curve Arc(float r, float t0, float t1, int n, Vec3 centre = {}) {
  std::vector<Vec3> p;
  for (int i = 0; i < n; ++i) {
    // The n points are evenly spaced in angle, the first at t0 and the last at t1.
    const float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(n - 1);
    p.push_back(centre + Vec3{r * std::cos(t), r * std::sin(t), 0});
  }
  return MakeCurve(p);
}

struct Grid {
  std::vector<Vec3> centres;
  std::vector<std::vector<GridSample>> rows;
};

// SetGrid must come first. NextRow gives each row's centre until it returns false, and NextSample
// gives that row's samples until the row ends.
Grid Walk(GridSampler& sampler, int columns, int rows) {
  sampler.SetGrid(columns, rows);
  Grid g;
  Vec3 centre;
  while (sampler.NextRow(centre)) {
    g.centres.push_back(centre);
    g.rows.emplace_back();
    GridSample s;
    while (sampler.NextSample(s)) g.rows.back().push_back(s);
  }
  return g;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(GridSize, FollowsTheResolutionAndTheObjectsProportions) {
  struct Case {
    int resolution;
    float row_length, length;
    GridSize expected;
  };
  // The cases show a floor of 4 columns by 3 rows, used also for zero, negative or degenerate
  // input, and a cap of 256 per side. Columns × rows stays within resolution squared: lengths 8
  // and 2 at 32 give 64 × 16 = 1024, and lengths 1000 and 0.001 at 16 floor the rows at 3 and give
  // 256 / 3 = 85 columns.
  const Case cases[] = {
      {32, 2, 2, {32, 32}},        {4, 2, 2, {4, 3}},        {256, 1, 1, {256, 256}}, {32, 8, 2, {64, 16}},
      {32, 2, 8, {16, 64}},        {1000, 1, 1, {256, 256}}, {0, 1, 1, {4, 3}},       {-7, 1, 1, {4, 3}},
      {16, 1000, 0.001f, {85, 3}}, {32, 0, 2, {4, 3}},       {32, 2, 0, {4, 3}},      {32, 1e-30f, 1e30f, {4, 3}},
  };
  for (const Case& c : cases) {
    FlatSampler s(c.row_length, c.length);
    EXPECT_EQ(s.ChooseGridSize(c.resolution), c.expected) << c.resolution << " " << c.row_length << " " << c.length;
  }
}

// SetGrid(7, 5) gives rows + 1 = 6 rows, each of exactly 7 samples.
TEST(GridSampler, VisitsRowsPlusOneRowsOfColumnsSamples) {
  FlatSampler s(1, 1);
  const Grid g = Walk(s, 7, 5);
  ASSERT_EQ(g.rows.size(), 6u);
  for (const auto& row : g.rows) EXPECT_EQ(row.size(), 7u);
}

TEST(RevolveSampler, HalfCircleProfileGivesASphere) {
  const Curve profile = Arc(1, -kPi / 2, kPi / 2, 200);  // from (0,-1) through (1,0) to (0,1)
  RevolveSampler s(profile);
  // The half circle from (0,-1) to (0,1) is revolved about y, so the centres stay on the y axis.
  // Points sit within 2e-3 of radius 1, as the profile is 200 points of an arc. u = c/16 stops at
  // 15/16 and v = r/8 reaches 1.
  const Grid g = Walk(s, 16, 8);
  ASSERT_EQ(g.rows.size(), 9u);
  for (size_t r = 0; r < g.rows.size(); ++r) {
    EXPECT_NEAR(g.centres[r].x, 0, 1e-5);
    EXPECT_NEAR(g.centres[r].z, 0, 1e-5);
    for (size_t c = 0; c < g.rows[r].size(); ++c) {
      const GridSample& q = g.rows[r][c];
      EXPECT_NEAR(Length(q.point), 1, 2e-3);
      EXPECT_FLOAT_EQ(q.u, static_cast<float>(c) / 16);
      EXPECT_FLOAT_EQ(q.v, static_cast<float>(r) / 8);
    }
  }
  // The end rows collapse onto the poles.
  for (const GridSample& q : g.rows.front()) EXPECT_NEAR(Length(q.point - Vec3{0, -1, 0}), 0, 1e-5);
  for (const GridSample& q : g.rows.back()) EXPECT_NEAR(Length(q.point - Vec3{0, 1, 0}), 0, 1e-5);
}

TEST(RevolveSampler, StraightProfileCollapsesOntoTheAxis) {
  const Curve profile = MakeCurve({{0, 0, 0}, {1, 2, 3}});
  RevolveSampler s(profile);
  // A profile running straight from the origin to (1,2,3) collapses: every sample lies on that
  // line, so its cross product with (1,2,3) is zero.
  for (const auto& row : Walk(s, 8, 4).rows)
    for (const GridSample& q : row) EXPECT_NEAR(Length(platform::Cross(q.point, Vec3{1, 2, 3})), 0, 1e-5);
}

// Vertical ribs at the given angles about the y axis, radius 1.
std::vector<Curve> RibsAt(std::initializer_list<float> angles) {
  // Each rib runs from half radius at y = -1 through radius 1 at y = 0 to half radius at y = 1, so
  // its middle point is on the unit circle at angle a.
  std::vector<Curve> ribs;
  for (float a : angles) {
    const Vec3 out{std::cos(a), 0, std::sin(a)};
    ribs.push_back(MakeCurve({out * 0.5f + Vec3{0, -1, 0}, out, out * 0.5f + Vec3{0, 1, 0}}));
  }
  return ribs;
}

TEST(RibSampler, ThreeEvenRibsShareThirtyColumns) {
  const std::vector<Curve> ribs = RibsAt({0, 2 * kPi / 3, 4 * kPi / 3});
  RibSampler s(ribs, false);
  // 32 columns cannot split evenly over 3 ribs, so the count drops to 30, which gives 10 per span.
  s.SetGrid(32, 8);
  EXPECT_EQ(s.Columns(), 30);
  for (int count : s.SpanColumns()) EXPECT_EQ(count, 10);
}

TEST(RibSampler, OrdersRibsByAngleAndStartsEachSpanOnItsRib) {
  // Drawn out of order: the middle rib of the list is the last by angle.
  const std::vector<Curve> ribs = RibsAt({0, 1.5f * kPi, 0.5f * kPi, kPi});
  for (bool quarter : {true, false}) {
    // Order sorts ribs by angle, so 0, 1.5π, 0.5π, π give 0, 2, 3, 1. Row 2 of the five is y = 0,
    // where each span's first column must equal its rib's middle point, with or without quarter
    // ellipses.
    RibSampler s(ribs, quarter);
    const Grid g = Walk(s, 32, 4);
    ASSERT_EQ(std::vector<int>(s.Order().begin(), s.Order().end()), (std::vector<int>{0, 2, 3, 1}));
    const float angles[] = {0, 1.5f * kPi, 0.5f * kPi, kPi};
    int column = 0;
    for (int rib : s.Order()) {
      const Vec3 got = g.rows[2][static_cast<size_t>(column)].point;
      const Vec3 expected{std::cos(angles[rib]), 0, std::sin(angles[rib])};
      EXPECT_NEAR(Length(got - expected), 0, 1e-5) << "quarter " << quarter << " rib " << rib;
      // SpanColumns is indexed by rib, not by position in Order.
      column += s.SpanColumns()[static_cast<size_t>(rib)];
    }
  }
}

TEST(RibSampler, QuarterEllipsesRunBetweenNeighbouringRibs) {
  const std::vector<Curve> ribs = RibsAt({0, 0.5f * kPi, kPi, 1.5f * kPi});
  RibSampler s(ribs, true);
  const Grid g = Walk(s, 32, 4);
  // Ribs at radius 1 around the centre: every sample of the middle row lies on the unit circle.
  for (const GridSample& q : g.rows[2]) EXPECT_NEAR(Length(q.point), 1, 1e-5);
}

// Four ribs share one angle, yet every span must get at least one column and every point must be
// finite.
TEST(RibSampler, EqualAnglesStillGiveEverySpanAColumn) {
  // Every rib but the first at the same angle.
  const std::vector<Curve> ribs = RibsAt({0, 1, 1, 1, 1});
  RibSampler s(ribs, false);
  const Grid g = Walk(s, 16, 4);
  for (int count : s.SpanColumns()) EXPECT_GE(count, 1);
  for (const auto& row : g.rows)
    for (const GridSample& q : row) EXPECT_TRUE(Finite(q.point));
}

TEST(RibSampler, DegenerateRibsGiveFinitePoints) {
  const std::vector<std::vector<Curve>> sets = {
      // First rib's middle on the axis.
      {MakeCurve({{0, -1, 0}, {0, 1, 0}}), MakeCurve({{1, -1, 0}, {1, 1, 0}}), MakeCurve({{0, -1, 1}, {0, 1, 1}})},
      // Ribs drawn in opposite directions cancel the axis.
      {MakeCurve({{1, -1, 0}, {1, 1, 0}}), MakeCurve({{-1, 1, 0}, {-1, -1, 0}})},
      // All on one point.
      {MakeCurve({{1, 1, 1}, {1, 1, 1}}), MakeCurve({{1, 1, 1}, {1, 1, 1}}), MakeCurve({{1, 1, 1}, {1, 1, 1}})},
  };
  for (const auto& ribs : sets) {
    // Quarter mode is chosen when a set has four ribs, and the grid comes from ChooseGridSize
    // rather than from fixed sizes.
    RibSampler s(ribs, ribs.size() == 4);
    const GridSize size = s.ChooseGridSize(32);
    const Grid g = Walk(s, size.columns, size.rows);
    for (const auto& row : g.rows)
      for (const GridSample& q : row) EXPECT_TRUE(Finite(q.point));
  }
}

// Whole rows, and rows taken partly one sample at a time and then in short pieces, give the very
// samples a walk of NextSample gives.
TEST(GridSampler, SampleRowGivesWhatNextSampleGives) {
  const Curve profile = Arc(1, -1.4f, 1.4f, 40);
  const std::vector<Curve> three = RibsAt({0, 2, 4}), four = RibsAt({0, 1.5f, 3, 4.5f});
  RevolveSampler revolve(profile), revolve_by_row(profile);
  RibSampler ribs(three, false), ribs_by_row(three, false), quarters(four, true), quarters_by_row(four, true);
  const std::pair<GridSampler*, GridSampler*> pairs[] = {
      {&revolve, &revolve_by_row}, {&ribs, &ribs_by_row}, {&quarters, &quarters_by_row}};
  for (auto [one_by_one, by_row] : pairs) {
    // One sampler is walked sample by sample, and its twin fills rows through SampleRow in pieces
    // of 4. SampleRow returns how many it wrote, and 0 once the row is done.
    const Grid want = Walk(*one_by_one, 13, 5);
    by_row->SetGrid(13, 5);
    Vec3 centre;
    for (size_t r = 0; by_row->NextRow(centre); ++r) {
      std::vector<GridSample> got(1);
      // got begins with one slot. On odd rows NextSample fills it before SampleRow takes the rest,
      // which checks that mixing the two continues the row. On even rows the slot is dropped.
      if (r % 2 == 1) {
        ASSERT_TRUE(by_row->NextSample(got[0]));
      }
      for (std::vector<GridSample> piece(4); size_t n = by_row->SampleRow(piece);)
        got.insert(got.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
      if (r % 2 == 0) got.erase(got.begin());
      ASSERT_EQ(got.size(), want.rows[r].size()) << "row " << r;
      for (size_t c = 0; c < got.size(); ++c) {
        EXPECT_EQ(got[c].point, want.rows[r][c].point) << "row " << r << " column " << c;
        EXPECT_EQ(got[c].u, want.rows[r][c].u);
        EXPECT_EQ(got[c].v, want.rows[r][c].v);
      }
    }
  }
}

// The whole grid at once, rows left to be filled side by side where the sampler allows, gives the very
// samples and centres of the walk, also into a table that ends inside a row.
TEST(GridSampler, WalkingRowsGivesWhatTheWalkGives) {
  const Curve profile = Arc(1, -1.4f, 1.4f, 300);
  const std::vector<Curve> three = RibsAt({0, 2, 4});
  RevolveSampler revolve(profile), revolve_whole(profile);
  RibSampler ribs(three, false), ribs_whole(three, false);
  const std::pair<GridSampler*, GridSampler*> pairs[] = {{&revolve, &revolve_whole}, {&ribs, &ribs_whole}};
  constexpr int kColumns = 257, kRows = 200;  // enough samples for several bands
  for (auto [walked, whole] : pairs) {
    const Grid want = Walk(*walked, kColumns, kRows);
    const size_t columns = static_cast<size_t>(walked->Columns());  // ribs round the columns to their spans
    // The first room holds the whole grid. The second ends 40 samples into row 150, so row 150
    // gets 40 samples and later rows get none.
    for (const size_t room : {columns * (kRows + 1), columns * 150 + 40}) {
      whole->SetGrid(kColumns, kRows);
      std::vector<GridSample> out(room);
      std::vector<Vec3> centres;
      std::vector<size_t> starts;
      // Only a revolve returns true, leaving its rows to be filled by FillRow. They are filled
      // here from the last row down, so each row must not depend on the one before.
      if (whole->WalkRows(out, centres, starts)) {
        ASSERT_EQ(whole, &revolve_whole) << "only a revolve leaves its rows";
        // r-- > 0 counts from starts.size() - 2 down to 0. starts holds one entry per row plus the
        // end.
        for (size_t r = starts.size() - 1; r-- > 0;)
          whole->FillRow(r, std::span(out).subspan(starts[r], starts[r + 1] - starts[r]));
      }
      ASSERT_EQ(centres, want.centres);
      ASSERT_EQ(starts.size(), want.rows.size() + 1);
      for (size_t r = 0; r < want.rows.size(); ++r) {
        const size_t expected = std::min(want.rows[r].size(), room - std::min(room, columns * r));
        ASSERT_EQ(starts[r + 1] - starts[r], expected) << "row " << r;
        for (size_t c = 0; c < expected; ++c) {
          const GridSample& got = out[starts[r] + c];
          ASSERT_EQ(got.point, want.rows[r][c].point) << "row " << r << " column " << c;
          ASSERT_EQ(got.u, want.rows[r][c].u);
          ASSERT_EQ(got.v, want.rows[r][c].v);
        }
      }
    }
  }
}

TEST(TubeSampler, RowsAreCirclesOfTheRadiusClosedByCaps) {
  const Curve spine = MakeCurve({{0, 0, 0}, {0, 0, 10}});
  TubeSampler s(spine, 1, 1);
  // The spine runs 10 along z and the radius is 1, so row r sits at z = r/2. Near an end the
  // radius is √(1 − (1 − d)²): at d = 0.5 this gives 0.866, and at d = 0 it gives 0.
  const Grid g = Walk(s, 12, 20);
  ASSERT_EQ(g.rows.size(), 21u);
  for (size_t r = 0; r < g.rows.size(); ++r) {
    const float along = static_cast<float>(r) / 20 * 10;
    // Within one radius of an end the section follows the cap's circular profile.
    const float to_end = std::min(along, 10 - along);
    const float expected = to_end < 1 ? std::sqrt(1 - (1 - to_end) * (1 - to_end)) : 1.0f;
    for (const GridSample& q : g.rows[r]) {
      EXPECT_NEAR(q.point.z, along, 1e-4);
      EXPECT_NEAR(Length(q.point - g.centres[r]), expected, 1e-4) << r;
    }
  }
}

TEST(TubeSampler, ShortSpineIsCappedOverItsWholeLength) {
  const Curve spine = MakeCurve({{0, 0, 0}, {0.15f, 0, 0}});
  TubeSampler s(spine, 0.1f, 0.1f);
  // The spine (0.15) is shorter than two radii (0.2), so the caps overlap and no row reaches full
  // radius. At s = 0.075 the bound is √(0.01 − 0.025²) ≈ 0.0968.
  const Grid g = Walk(s, 8, 6);
  float widest = 0;
  for (size_t r = 0; r < g.rows.size(); ++r) {
    const float radius = Length(g.rows[r][0].point - g.centres[r]);
    widest = std::max(widest, radius);
    const float s_along = static_cast<float>(r) / 6 * 0.15f;
    // Never beyond either cap's circular profile.
    EXPECT_LE(radius, std::sqrt(std::max(0.01f - (0.1f - s_along) * (0.1f - s_along), 0.0f)) + 1e-5f);
  }
  EXPECT_LT(widest, 0.1f);
}

TEST(TubeSampler, SpineAlongTheReferenceDiagonalIsNotPinched) {
  const Curve spine = MakeCurve({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  TubeSampler s(spine, 0.5f, 0.5f);
  const Grid g = Walk(s, 8, 10);
  // Only interior rows are checked, since the end rows close onto the caps.
  for (size_t r = 1; r + 1 < g.rows.size(); ++r)
    for (const GridSample& q : g.rows[r]) {
      ASSERT_TRUE(Finite(q.point));
      EXPECT_NEAR(Length(q.point - g.centres[r]), 0.5f, 1e-4);
    }
}

TEST(LoftSampler, BlendsSectionAIntoSectionBAlongThePath) {
  const Curve path = MakeCurve({{0, 0, 0}, {0, 0, 4}});
  const Curve a = MakeCurve({{0, 0, 0}, {1, 0, 0}});
  const Curve b = MakeCurve({{0, 0, 0}, {0, 2, 0}});
  LoftSampler s(path, a, b);
  // The path runs 4 along z. Row 0 ends at section A's end (1,0,0) and row 4 at section B's end
  // (0,2,0), and column 7 of 8 has u = 7/8.
  const Grid g = Walk(s, 8, 4);
  ASSERT_EQ(g.rows.size(), 5u);
  const auto& first = g.rows.front();
  const auto& last = g.rows.back();
  EXPECT_NEAR(Length(first.back().point - Vec3{1, 0, 0}), 0, 1e-5);  // section A's end
  EXPECT_NEAR(Length(last.back().point - Vec3{0, 2, 0}), 0, 1e-5);   // section B's end
  EXPECT_FLOAT_EQ(last.back().u, 7.0f / 8);
  // The path runs along its chord here, so rows are not offset.
  EXPECT_NEAR(Length(g.rows[2][7].point - Vec3{0.5f, 1, 0}), 0, 1e-5);
}

TEST(LoftSampler, RowsFollowThePathsDeviationFromItsChord) {
  const Curve path = MakeCurve({{0, 0, 0}, {0, 1, 2}, {0, 0, 4}});
  const Curve section = MakeCurve({{0, 0, 0}, {1, 0, 0}});
  LoftSampler s(path, section, section);
  // Row 1 of 2 is the path's middle, where (0,1,2) deviates from the chord point (0,0,2) by
  // (0,1,0), so the section's start (0,0,0) moves to (0,1,0).
  const Grid g = Walk(s, 4, 2);
  EXPECT_NEAR(Length(g.rows[1][0].point - Vec3{0, 1, 0}), 0, 1e-5);
}

}  // namespace
