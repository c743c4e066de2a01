// The arc-length table answers exactly what the curve's own walk answers.
#include "modelling/curves/arc_length_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One named point list per case; the lambda at the end of the instantiation turns the name into
// the test's suffix.
struct TableCase {
  const char* name;
  std::vector<Vec3> points;
};

class ArcLengthTableTest : public testing::TestWithParam<TableCase> {};

// The table must agree with the curve's own GetPointAtDistance to the last bit, because the three
// coordinates are compared with exact equality, so any rounding difference fails. The distances
// include out-of-range ones: negative, beyond the end, NaN and infinity.
TEST_P(ArcLengthTableTest, GivesTheCurvesPointAtEveryDistance) {
  Curve curve;
  curve.SetPoints(GetParam().points);
  const ArcLengthTable table(curve);
  const float length = curve.GetLength();
  std::vector<float> distances = {-1.0f,
                                  0.0f,
                                  length,
                                  length * 1.5f + 1,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity()};
  // Adds 96 inner distances at i/97 of the length. For example, i = 1 gives length/97 and i = 96
  // gives 96 length/97.
  for (int i = 1; i < 97; ++i) distances.push_back(length * static_cast<float>(i) / 97.0f);
  // Every segment end exactly, where the walk passes from one segment to the next.
  for (int k = 1; k < curve.GetNumPoints(); ++k) distances.push_back(curve.GetLengthTo(k));
  for (float s : distances) {
    const Vec3 want = curve.GetPointAtDistance(s), got = table.PointAtDistance(s);
    EXPECT_EQ(got.x, want.x) << "at " << s;
    EXPECT_EQ(got.y, want.y) << "at " << s;
    EXPECT_EQ(got.z, want.z) << "at " << s;
  }
}

std::vector<Vec3> Wave(int n) {
  std::vector<Vec3> p;
  for (int i = 0; i < n; ++i)
    p.push_back({0.3f * std::sin(0.7f * static_cast<float>(i)), 0.1f * static_cast<float>(i), 0});
  return p;
}

// Besides smooth curves, the cases cover no points, one point, zero-length segments, all points
// alike and a NaN coordinate.
INSTANTIATE_TEST_SUITE_P(Curves, ArcLengthTableTest,
                         testing::Values(TableCase{"Empty", {}}, TableCase{"OnePoint", {{1, 2, 3}}},
                                         TableCase{"OneSegment", {{0, 0, 0}, {0, 2, 0}}}, TableCase{"Wave", Wave(300)},
                                         TableCase{"RepeatedPoints",
                                                   {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 3, 0}}},
                                         TableCase{"AllOnePoint", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}},
                                         TableCase{"NotANumberPoint", {{0, 0, 0}, {std::nanf(""), 0, 0}, {0, 1, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
