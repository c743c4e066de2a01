// Built lathe surfaces against a plain per-vertex reference of the grid, its texture pairs and normals,
// so a faster build cannot change what the surface holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modelling/surfaces/lathe_samplers.h"
#include "modelling/surfaces/surfaces.h"
#include "platform/math/vector.h"
#include "tests/support/program_fixture.h"

namespace {

using platform::Cross;
using platform::Dot;
using platform::Length;
using platform::Normalize;

// A full turn in radians; it spaces the reference columns and the ribs.
constexpr float kTwoPi = 6.2831855f;

// One reference vertex: both texture pairs start as the same grid fractions and FinishReference
// rescales them; the normal stays zero until FinishReference fills it.
struct RefVertex {
  Vec3 position, normal;
  float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
};

// Rows 0..rows are stored row-major with `columns` vertices each, so there are (rows + 1) *
// columns vertices; row_length_sum adds only the gaps between neighbouring columns of a row, not
// the closing gap from the last column back to the first.
struct RefGrid {
  int columns = 0, rows = 0;
  std::vector<RefVertex> vertices;
  double row_length_sum = 0;
  // Columns wrap around the seam and rows do not: with 12 columns, c = -1 gives ((-1 % 12) + 12) %
  // 12 = 11 and c = 12 gives 0, so r must stay in 0..rows.
  RefVertex& At(int r, int c) { return vertices[static_cast<size_t>(r * columns + (c % columns + columns) % columns)]; }
};

// The grid of one profile revolved about its chord, sample by sample.
RefGrid RevolveReference(const Curve& profile, int columns, int rows) {
  // The columns and rows are those the surface chose, so the reference has the same vertex count
  // as the build.
  RefGrid g{columns, rows, {}, 0};
  const float length = profile.GetLength();
  const Vec3 first = profile.GetPoint(0);
  // The axis runs through the profile's first and last points, which is why both end rows lie on
  // it.
  const Vec3 axis = Normalize(profile.GetPoint(profile.GetNumPoints() - 1) - first);
  for (int r = 0; r <= rows; ++r) {
    // Rows are spaced evenly by arc length: row 0 is the profile's start and row `rows` its end.
    const Vec3 p = profile.GetPointAtDistance(static_cast<float>(r) * length / static_cast<float>(rows));
    // centre is the foot of the perpendicular from p onto the axis, and radial is p's offset from
    // that axis.
    const Vec3 centre = first + axis * Dot(p - first, axis);
    // With a unit axis perpendicular to radial, the cross product has radial's length, so the cos
    // and sin terms trace a circle of that radius.
    const Vec3 radial = p - centre, binormal = Cross(radial, axis);
    for (int c = 0; c < columns; ++c) {
      // Angle 0 is not repeated at the end: 12 columns step by a twelfth of a turn, and column 11
      // stops one step short of the seam.
      const float angle = static_cast<float>(c) * kTwoPi / static_cast<float>(columns);
      RefVertex v;
      v.position = centre + radial * std::cos(angle) + binormal * std::sin(angle);
      // u runs c / columns, so it stays in [0, 1) and never reaches 1.
      v.u1 = v.u2 = static_cast<float>(c) / static_cast<float>(columns);
      v.v1 = v.v2 = static_cast<float>(r) / static_cast<float>(rows);
      // The c > 0 test keeps a row's first vertex from being measured against the previous row's
      // last vertex.
      if (c > 0) g.row_length_sum += Length(v.position - g.vertices.back().position);
      g.vertices.push_back(v);
    }
  }
  return g;
}

// The grid of a sampler walked one sample at a time through the protocol.
RefGrid SamplerReference(GridSampler& sampler, int columns, int rows) {
  // The sampler may settle on a grid other than the one asked for, so the reference takes its
  // sizes back from Columns() and Rows().
  sampler.SetGrid(columns, rows);
  RefGrid g{sampler.Columns(), sampler.Rows(), {}, 0};
  Vec3 centre;
  // NextRow yields each row in turn, and NextSample yields that row's samples until it returns
  // false; the row centre it fills is not used here.
  while (sampler.NextRow(centre)) {
    GridSample s;
    for (int c = 0; sampler.NextSample(s); ++c) {
      // Both texture pairs start as the sampler's u and v, and the normal is left zero for
      // FinishReference.
      RefVertex v{s.point, {}, s.u, s.v, s.u, s.v};
      if (c > 0) g.row_length_sum += Length(v.position - g.vertices.back().position);
      g.vertices.push_back(v);
    }
  }
  return g;
}

// Texture finishing, the eight-face normals of every vertex, copied end rows and collapsed poles.
void FinishReference(RefGrid& g, float length, bool fold, bool flip) {
  // The average row length divides by the number of rows, rows + 1; it scales u1 and sets the pole
  // tolerance.
  const float average = static_cast<float>(g.row_length_sum / (g.rows + 1));
  for (RefVertex& v : g.vertices) {
    // u1 folds about 0.5 and then scales by twice the average row length: u 0.75 becomes 0.25 * 2
    // * average, the same value as u 0.25.
    v.u1 = (v.u1 > 0.5f ? 1 - v.u1 : v.u1) * 2 * average;
    // v1 runs from 0 to twice the profile's length.
    v.v1 *= 2 * length;
    // Flip reverses u2 before folding.
    float u = flip ? 1 - v.u2 : v.u2;
    if (fold) {
      // Folding doubles u2 and reflects anything past 1: 0.75 becomes 1.5, then 0.5, so a folded
      // u2 runs 0 to 1 and back to 0 around the turn.
      u *= 2;
      if (u > 1) u = 2 - u;
    }
    v.u2 = u;
  }
  // Fills lo and hi with the axis-aligned bounding box of row r.
  auto box_of_row = [&](int r, Vec3& lo, Vec3& hi) {
    lo = hi = g.At(r, 0).position;
    for (int c = 1; c < g.columns; ++c) {
      lo = platform::Minimize(lo, g.At(r, c).position);
      hi = platform::Maximize(hi, g.At(r, c).position);
    }
  };
  // A row counts as a pole when its box is under a tenth of the average row length on every axis;
  // with an average of 2 the limit is 0.2.
  auto is_pole = [&](int r) {
    Vec3 lo, hi;
    box_of_row(r, lo, hi);
    const float t = 0.1f * average;
    return hi.x - lo.x < t && hi.y - lo.y < t && hi.z - lo.z < t;
  };
  // Poles are found from the revolved positions before any row is collapsed.
  const bool pole_start = is_pole(0), pole_end = is_pole(g.rows);
  const auto face = SceneObject::FaceNormal;
  // Only interior rows have a row above and below for the eight faces; columns wrap through At.
  for (int r = 1; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      const Vec3 l = g.At(r, c - 1).position, rt = g.At(r, c + 1).position;
      const Vec3 u = g.At(r - 1, c).position, d = g.At(r + 1, c).position;
      const Vec3 ul = g.At(r - 1, c - 1).position, ur = g.At(r - 1, c + 1).position;
      const Vec3 dl = g.At(r + 1, c - 1).position, dr = g.At(r + 1, c + 1).position;
      // The eight triangles are formed from the vertex's eight neighbours, four on the cross and
      // four on the diagonals, and their face normals are summed.
      const Vec3 sum = face(l, u, rt) + face(rt, d, l) + face(u, rt, d) + face(d, l, u) + face(dl, ul, ur) +
                       face(dl, ur, dr) + face(ul, dr, dl) + face(ul, ur, dr);
      // The sum is negated before normalising, so the reference normal points against the winding
      // that FaceNormal follows.
      g.At(r, c).normal = Normalize(-sum);
    }
  // The end rows have no row beyond them, so each one copies the normals of its neighbouring row.
  for (int c = 0; c < g.columns; ++c) {
    g.At(0, c).normal = g.At(1, c).normal;
    g.At(g.rows, c).normal = g.At(g.rows - 1, c).normal;
  }
  // collapse moves every vertex of a pole row to its box centre and gives each one the normalised
  // sum of that row's normals, keeping its texture pairs.
  auto collapse = [&](int r) {
    Vec3 lo, hi, sum;
    box_of_row(r, lo, hi);
    for (int c = 0; c < g.columns; ++c) sum += g.At(r, c).normal;
    for (int c = 0; c < g.columns; ++c)
      g.At(r, c) = {(lo + hi) * 0.5f, Normalize(sum), g.At(r, c).u1, g.At(r, c).v1, g.At(r, c).u2, g.At(r, c).v2};
  };
  // Collapsing runs after the end-row copy, so a pole's normal averages the normals copied from
  // row 1 or row rows - 1.
  if (pole_start) collapse(0);
  if (pole_end) collapse(g.rows);
}

// A vase of `n` points from (0.2, 0) to (0.3, 3); with `closed` it starts and ends on the y axis.
Curve Vase(int n, bool closed) {
  // n must be at least 2, because t divides by n - 1.
  Curve p;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The bulge is 0 at both ends and peaks at 0.6 halfway, so an open vase runs from (0.2, 0, 0)
    // to (0.3, 3, 0.05).
    const float bulge = 0.6f * std::sin(t * 3.1415927f);
    p.AddPoint({closed ? bulge : 0.2f + bulge + 0.1f * t, 3 * t, 0.05f * t});
  }
  return p;
}

// A rib from y = 0 up to y = 2, bowed outwards at the angle `a` about the y axis.
Curve Rib(float a, float radius) {
  Curve p;
  // Twelve points at t = i / 11 from 0 to 1.
  for (int i = 0; i < 12; ++i) {
    const float t = static_cast<float>(i) / 11.0f;
    // The radius is radius / 2 at both ends and 1.5 * radius at the middle, and every point lies
    // in the vertical plane at angle a.
    const float out = radius * (0.5f + std::sin(t * 3.1415927f));
    p.AddPoint({out * std::cos(a), 2 * t, out * std::sin(a)});
  }
  return p;
}

// Compares component by component, labelling each failure with `where`.
void ExpectNear(const Vec3& got, const Vec3& want, float tolerance, const std::string& where) {
  EXPECT_NEAR(got.x, want.x, tolerance) << where;
  EXPECT_NEAR(got.y, want.y, tolerance) << where;
  EXPECT_NEAR(got.z, want.z, tolerance) << where;
}

// Finishes the reference in place, then checks the grid size, the vertex count and every vertex in
// order; u2 and v2 stay within 0..1 and are held to 1e-6, while the first pair, scaled by lengths,
// gets 1e-5.
void ExpectMatches(const SurfaceObject& surface, RefGrid& want, float length, bool fold, bool flip) {
  FinishReference(want, length, fold, flip);
  ASSERT_EQ(surface.GetGridSize(), (GridSize{want.columns, want.rows}));
  const auto got = surface.Geometry().Vertices();
  ASSERT_EQ(got.size(), want.vertices.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string where = "vertex " + std::to_string(i);
    const RefVertex& w = want.vertices[i];
    ExpectNear(got[i].position, w.position, 1e-5f, where);
    ExpectNear(got[i].normal, w.normal, 1e-5f, where);
    EXPECT_NEAR(got[i].u1, w.u1, 1e-5f) << where;
    EXPECT_NEAR(got[i].v1, w.v1, 1e-5f) << where;
    EXPECT_NEAR(got[i].u2, w.u2, 1e-6f) << where;
    EXPECT_NEAR(got[i].v2, w.v2, 1e-6f) << where;
  }
}

// name becomes the test's suffix; points and closed go to Vase, resolution to SetResolution, and
// fold and flip to both Build and the reference.
struct RevolveCase {
  const char* name;
  int points;
  bool closed;
  int resolution;
  bool fold, flip;
};

// A surface object's maps are named in the program's texture table.
class RevolvedLathe : public testing::TestWithParam<RevolveCase> {
  // Built before each test body and torn down after it.
  test_support::ModelWiring wiring_;
};

TEST_P(RevolvedLathe, MatchesThePerVertexReference) {
  const RevolveCase& k = GetParam();
  const Curve profile = Vase(k.points, k.closed);
  LatheSurface surface;
  surface.SetResolution(k.resolution);
  // A span of one profile makes Build revolve that profile about its chord.
  surface.Build(std::span(&profile, 1), k.fold, k.flip);
  // A profile's ends lie on its chord, the axis: both end rows are poles.
  EXPECT_TRUE(surface.HasPoleAtStart() && surface.HasPoleAtEnd());
  // The reference uses the grid the surface settled on, so the test holds whatever size a
  // resolution leads to.
  const GridSize grid = surface.GetGridSize();
  RefGrid want = RevolveReference(profile, grid.columns, grid.rows);
  ExpectMatches(surface, want, profile.GetLength(), k.fold, k.flip);
}

// Each case is named after its `name` field.
INSTANTIATE_TEST_SUITE_P(Profiles, RevolvedLathe,
                         testing::Values(RevolveCase{"OpenVase", 40, false, 12, false, false},
                                         RevolveCase{"ClosedVase", 40, true, 12, false, false},
                                         RevolveCase{"FoldedAndFlipped", 25, false, 9, true, true},
                                         RevolveCase{"FewPointsManyRows", 3, false, 16, false, true},
                                         RevolveCase{"SmallestGrid", 60, true, 4, true, false},
                                         // Large enough that the build's loops run in bands on several threads.
                                         RevolveCase{"LargestGrid", 300, false, 256, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class RibbedLathe : public testing::TestWithParam<int> {
  // Held for each test's lifetime, as in RevolvedLathe.
  test_support::ModelWiring wiring_;
};

TEST_P(RibbedLathe, MatchesThePerVertexReference) {
  const int count = GetParam();
  std::vector<Curve> ribs;
  for (int i = 0; i < count; ++i) {
    // Ribs are spread evenly around the turn, with odd ribs moved on by 0.3 rad: four ribs sit at
    // 0, a quarter turn plus 0.3, a half turn and three quarters plus 0.3, with radii 0.4, 0.5,
    // 0.6 and 0.7.
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(count) + 0.3f * static_cast<float>(i % 2);
    ribs.push_back(Rib(angle, 0.4f + 0.1f * static_cast<float>(i)));
  }
  LatheSurface surface;
  surface.SetResolution(10);
  surface.Build(ribs, false, false);
  // The expected grid comes from a RibSampler over the same ribs, so this compares the build with
  // the sampler walked one sample at a time, not with an independent model of the ribs.
  RibSampler sampler(ribs, count == 4);
  // The same resolution of 10 as the surface, so both should settle on the same grid.
  const GridSize chosen = sampler.ChooseGridSize(10);
  RefGrid want = SamplerReference(sampler, chosen.columns, chosen.rows);
  // The sampler's length scales v1 in the reference.
  ExpectMatches(surface, want, sampler.Length(), false, false);
}

// Two to five ribs.
INSTANTIATE_TEST_SUITE_P(RibCounts, RibbedLathe, testing::Values(2, 3, 4, 5));

}  // namespace
