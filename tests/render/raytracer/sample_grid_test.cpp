// Tests of the fixed sample grid and the adaptive sample counts.
#include "render/raytracer/sample_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleGrid, MostSamplesGiveTheFixedGrid) {
  const struct {
    int maxSamples;
    SampleGrid grid;
  } cases[] = {{64, {8, 8}}, {10, {3, 3}}, {2, {1, 2}}, {0, {1, 1}},
               {-5, {1, 1}}, {1, {1, 1}},  {3, {1, 3}}, {100000, {316, 316}}};
  for (const auto& c : cases) EXPECT_EQ(MakeSampleGrid(c.maxSamples), c.grid) << c.maxSamples;
}

TEST(SampleGrid, AdaptiveCountsGrowWithHowFarNeighboursDiffer) {
  // c, d (right), b (right and down), a (down); near: equal without 2 low bits, middle: without 4, far: else.
  const struct {
    const char* what;
    uint8_t c, d, b, a;
    SampleGrid n;
  } cases[] = {
      {"all equal", 100, 100, 100, 100, {0, 0}},
      {"right near only (the column beside differs)", 100, 101, 101, 100, {3, 3}},
      {"right texel near only", 100, 101, 100, 100, {2, 2}},
      {"right middle only", 100, 104, 100, 100, {4, 3}},
      {"right far only", 100, 200, 100, 100, {7, 4}},
      {"down near only", 100, 100, 100, 101, {2, 2}},
      {"down far only", 100, 100, 100, 200, {4, 7}},
      {"diagonal far only", 100, 100, 200, 100, {3, 3}},
      {"everything far", 0, 255, 128, 64, {11, 11}},
  };
  for (const auto& c : cases) EXPECT_EQ(AdaptiveSamples(c.c, c.d, c.b, c.a), c.n) << c.what;
}

TEST(SampleGrid, FixedGridWhenAdaptiveIsOffOrAsksForTooMuch) {
  const AntiAliasing adaptive{true, 16, MakeSampleGrid(16)};
  EXPECT_EQ(adaptive.SamplesFor(7, 7, 7, 7), (SampleGrid{0, 0}));          // a flat region: nothing extra
  EXPECT_EQ(adaptive.SamplesFor(100, 101, 100, 100), (SampleGrid{2, 2}));  // within the most
  EXPECT_EQ(adaptive.SamplesFor(0, 255, 128, 64), (SampleGrid{4, 4}));     // 121 > 16: the fixed grid
  const AntiAliasing fixed{false, 16, MakeSampleGrid(16)};
  EXPECT_EQ(fixed.SamplesFor(7, 7, 7, 7), (SampleGrid{4, 4}));
  const AntiAliasing none{true, 0, MakeSampleGrid(0)};
  EXPECT_EQ(none.SamplesFor(0, 255, 128, 64), (SampleGrid{1, 1}));
}

}  // namespace
