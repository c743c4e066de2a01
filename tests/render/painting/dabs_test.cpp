// Paint and smooth dabs, flood fill, and the spacing of dabs along a stroke.
#include "render/painting/dabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/run_time_rand.h"
#include "render/painting/stroke_spacing.h"

namespace {

// A square map of 32-bit texels with its view as paint pixels.
struct Map {
  // White in every byte by default.
  explicit Map(int side, uint32_t fill = 0xFFFFFFFF) : side(side), texels(size_t(side * side), fill) {}
  // The view points into texels, with a pitch of four bytes per texel; it stays valid only while
  // the vector keeps its storage.
  PaintPixels Pixels() { return {reinterpret_cast<uint8_t*>(texels.data()), side, side, side * 4}; }
  uint32_t At(int x, int y) const { return texels[size_t(y * side + x)]; }
  // Reads byte b of a texel in memory order; texel_byte names which byte holds which channel.
  uint8_t Byte(int x, int y, int b) const { return reinterpret_cast<const uint8_t*>(&texels[size_t(y * side + x)])[b]; }

  int side;
  std::vector<uint32_t> texels;
};

TEST(PaintDab, ChangesOnlyTexelsInsideItsCircleAndKeepsAlpha) {
  Map map(64, 0x80FFFFFF);
  const PaintPixels pixels = map.Pixels();
  // A fixed seed makes the random numbers the dab draws, and so the bytes it lays, repeatable.
  platform::SeedRand(3);
  // Size 10 at the map's centre (32, 32): with a radius of size / 2 = 5, every change must lie
  // within 5 texels of it.
  PaintDab({pixels, PaintRegion::Whole(pixels), {}}, DabBrush({1, 10, 0.5f}), {255, 0, 0}, {0.5f, 0.5f});
  int changed = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (map.At(x, y) == 0x80FFFFFF) continue;
      ++changed;
      EXPECT_LT(std::hypot(x - 32.0f, y - 32.0f), 5.0f) << x << "," << y;
      EXPECT_EQ(map.Byte(x, y, texel_byte::kAlpha), 0x80);
      // The dab colour has full red, so red stays at 0xFF and only green and blue fall.
      EXPECT_EQ(map.Byte(x, y, texel_byte::kRed), 0xFF);
    }
  // A circle of radius 5 holds about 78 texels, so more than 40 must change.
  EXPECT_GT(changed, 40);
}

TEST(PaintDab, AWeightBelowOneStepStillMovesAByteWhenTheThresholdIsLower) {
  // Strength 0.01: the whole step is 0 everywhere, so every change is the single step the threshold allows.
  Map map(32, 0xFFFFFFFF);
  const PaintPixels pixels = map.Pixels();
  platform::SeedRand(11);
  PaintDab({pixels, PaintRegion::Whole(pixels), {}}, DabBrush({0.01f, 16, 0.5f}), {0, 0, 0}, {0.5f, 0.5f});
  int moved = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int blue = map.Byte(x, y, texel_byte::kBlue);
      // Blue moves from 255 towards 0 by at most the single step.
      EXPECT_GE(blue, 254);
      moved += blue == 254;
    }
  EXPECT_GT(moved, 0);
}

TEST(SmoothDab, LeavesAByteThatIsItsNeighbourhoodMean) {
  // A ramp along x: the mean of x - a, x + a and the texels above and below is the texel itself, so away
  // from the map's edges nothing moves.
  Map map(64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) map.texels[size_t(y * 64 + x)] = 0xFF000000u | uint32_t(x * 2) * 0x010101u;
  const std::vector<uint32_t> before = map.texels;
  const PaintPixels pixels = map.Pixels();
  platform::SeedRand(5);
  // Size 16 at the centre reaches texels 24 to 40, far from the edges, where the ramp's neighbour
  // mean equals each texel.
  SmoothDab({pixels, PaintRegion::Whole(pixels), {}}, DabBrush({1, 16, 0.5f}), {0.5f, 0.5f});
  EXPECT_EQ(map.texels, before);
}

TEST(SmoothDab, MovesASpikeTowardsItsNeighboursWithoutPassingThem) {
  Map map(32, 0xFF646464);
  // A single bright texel, 0xC8 in each colour byte, on a flat 0x64 map.
  map.texels[16 * 32 + 16] = 0xFFC8C8C8;
  const PaintPixels pixels = map.Pixels();
  platform::SeedRand(5);
  SmoothDab({pixels, PaintRegion::Whole(pixels), {}}, DabBrush({1, 8, 0.5f}), {0.5f, 0.5f});
  EXPECT_LT(map.Byte(16, 16, texel_byte::kRed), 0xC8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      for (int b : {texel_byte::kBlue, texel_byte::kGreen, texel_byte::kRed}) {
        // Smoothing only averages, so no byte may leave the range between the flat value and the
        // spike.
        EXPECT_GE(map.Byte(x, y, b), 0x64) << x << "," << y;
        EXPECT_LE(map.Byte(x, y, b), 0xC8) << x << "," << y;
      }
}

TEST(Dabs, NothingOutsideTheRegionChangesEvenWhenTheCircleReachesPastIt) {
  Map map(32, 0xFF808080);
  const PaintPixels pixels = map.Pixels();
  // Half-open texel bounds: x from 8 to 19, y from 10 to 21.
  const PaintRegion region{8, 10, 20, 22};
  const DabTarget target{pixels, region, {}};
  platform::SeedRand(2);
  // Size 32 at (0.3, 0.4) covers texels well outside the region, which must all stay unchanged.
  PaintDab(target, DabBrush({1, 32, 0.5f}), {255, 0, 0}, {0.3f, 0.4f});
  SmoothDab(target, DabBrush({1, 32, 0.5f}), {0.5f, 0.5f});
  // The fill's box lies inside the region; its corner texel (8, 10) must take the fill colour.
  FloodFill(pixels, {8, 10, 12, 14}, {0, 0, 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x < region.x0 || x >= region.x1 || y < region.y0 || y >= region.y1) {
        EXPECT_EQ(map.At(x, y), 0xFF808080u) << x << "," << y;
      }
  EXPECT_EQ(map.At(8, 10), 0xFF0000FFu);
}

TEST(Dabs, TheRegionBoxPlacesStrokePointsInThePartOfTheMapItCovers) {
  Map map(64);
  const PaintPixels pixels = map.Pixels();
  platform::SeedRand(9);
  PaintDab({pixels, PaintRegion::Whole(pixels), {0.5f, 0.25f, 0.5f, 0.5f}}, DabBrush({1, 4, 0.5f}), {0, 0, 0},
           {0.5f, 0.5f});
  // (0.5 + 0.5 * 0.5, 0.25 + 0.5 * 0.5) of 64: texel (48, 32).
  EXPECT_NE(map.At(48, 32), 0xFFFFFFFFu);
  // Texel (32, 32), where the point would land without the box, is 16 texels from (48, 32),
  // outside a size-4 dab.
  EXPECT_EQ(map.At(32, 32), 0xFFFFFFFFu);
}

// A map of grey noise with uneven channels, so paint and smooth have every kind of byte to move.
Map NoiseMap(int side) {
  Map map(side);
  // A linear congruential step per texel, so all four bytes of each texel vary and the map is the
  // same on every run.
  uint32_t state = 777;
  for (uint32_t& texel : map.texels) {
    state = state * 1664525u + 1013904223u;
    texel = state;
  }
  return map;
}

// FNV-1a over the texels' bytes.
uint64_t HashOf(const std::vector<uint32_t>& texels) {
  uint64_t hash = 14695981039346656037ull;
  for (uint32_t texel : texels)
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((texel >> shift) & 0xFF)) * 1099511628211ull;
  return hash;
}

TEST(Dabs, StrokesLayExactlyThePinnedBytesAndDrawThePinnedRandomNumbers) {
  enum class Mode { Paint, Smooth };
  struct Case {
    Mode mode;
    BrushRecord brush;
    PaintRegion region;
    RegionBox box;
    TexturePoint from, to;
    uint64_t hash;
    int nextRand;
  };
  constexpr PaintRegion kWhole{0, 0, 96, 96};
  // Six texels wide, narrower than a row's whole blocks need.
  constexpr PaintRegion kNarrow{30, 10, 36, 90};
  constexpr RegionBox kQuarter{0.5f, 0.25f, 0.5f, 0.5f};
  // Each case pins the hash of the laid bytes and the next random number, so a change in how many
  // numbers the dabs draw shows up even when the bytes agree.
  const Case cases[] = {
      {Mode::Paint, {1, 32, 0.5f}, kWhole, {}, {0.3f, 0.4f}, {0.7f, 0.55f}, 0x53f93fa34f12901aull, 5056},
      {Mode::Paint, {0.3f, 7, 0.1f}, kWhole, {}, {0.9f, 0.1f}, {0.2f, 0.8f}, 0x0d5c05be705a81f1ull, 3914},
      {Mode::Paint, {0.01f, 16, 0.9f}, kWhole, {}, {0.5f, 0.5f}, {0.6f, 0.5f}, 0xb66a78ead848fe7bull, 6672},
      {Mode::Paint, {1, 1, 0.5f}, kWhole, {}, {0.1f, 0.1f}, {0.9f, 0.3f}, 0x0150bb76d1703489ull, 9385},
      {Mode::Paint, {0.8f, 32, 1}, {10, 20, 50, 70}, {}, {-0.05f, 0.3f}, {0.4f, 0.9f}, 0xb7d24fc7bfba1452ull, 29805},
      {Mode::Paint, {1, 20, 0.5f}, kWhole, kQuarter, {0.0f, 0.0f}, {1.0f, 1.0f}, 0xd135691acb70d943ull, 10012},
      // Rows longer than any the paint box allows, and a region too narrow for the whole blocks of a row.
      {Mode::Paint, {0.6f, 80, 0.3f}, kWhole, {}, {0.2f, 0.3f}, {0.8f, 0.6f}, 0xd0061658a4f85679ull, 27153},
      {Mode::Paint, {1, 12, 0.5f}, kNarrow, {}, {0.3f, 0.1f}, {0.4f, 0.9f}, 0x98503028fc9ed777ull, 790},
      {Mode::Smooth, {1, 12, 0.5f}, kNarrow, {}, {0.3f, 0.1f}, {0.4f, 0.9f}, 0xe91b5707e4d1e4d8ull, 20734},
      {Mode::Smooth, {1, 32, 0.5f}, kWhole, {}, {0.3f, 0.4f}, {0.7f, 0.55f}, 0xb5374515d29fb698ull, 8652},
      {Mode::Smooth, {0.4f, 5, 0.9f}, {10, 20, 50, 70}, {}, {-0.05f, 0.3f}, {0.4f, 0.9f}, 0xa0c24005740e87e2ull, 14483},
  };
  for (const Case& c : cases) {
    Map map = NoiseMap(96);
    const PaintPixels pixels = map.Pixels();
    const DabTarget target{pixels, c.region, c.box};
    const DabBrush brush(c.brush);
    StrokeSpacing spacing;
    // Spacing is 5% of the brush size in texels, turned into texture units by the 96-texel side:
    // size 32 gives 32 * 0.05 / 96, about 0.0167.
    spacing.Restart(c.brush.size * 0.05f / 96);
    // Seeded after Restart, so only the dabs' own draws move the sequence that nextRand then
    // reads.
    platform::SeedRand(42);
    spacing.Run(c.from, c.to, [&](TexturePoint p) {
      if (c.mode == Mode::Paint)
        PaintDab(target, brush, {200, 30, 120}, p);
      else
        SmoothDab(target, brush, p);
    });
    const int nextRand = platform::Rand();
    EXPECT_EQ(HashOf(map.texels), c.hash) << c.brush.size << " " << c.brush.softness;
    EXPECT_EQ(nextRand, c.nextRand) << c.brush.size << " " << c.brush.softness;
  }
}

std::vector<TexturePoint> DabsOf(StrokeSpacing& spacing, TexturePoint a, TexturePoint b) {
  std::vector<TexturePoint> dabs;
  spacing.Run(a, b, [&](TexturePoint p) { dabs.push_back(p); });
  return dabs;
}

TEST(StrokeSpacing, DabsStayEvenlySpacedAcrossSegmentEnds) {
  StrokeSpacing spacing;
  spacing.Restart(0.1f);
  // Spacing 0.1 from 0 to 0.25 lays dabs at 0, 0.1 and 0.2.
  const std::vector<TexturePoint> first = DabsOf(spacing, {0, 0}, {0.25f, 0});
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NEAR(first[2].u, 0.2f, 1e-6f);
  // The carry is what is still to travel: 0.05 past the segment's end.
  EXPECT_NEAR(spacing.Carry(), 0.05f, 1e-6f);
  const std::vector<TexturePoint> second = DabsOf(spacing, {0.25f, 0}, {0.52f, 0});
  ASSERT_EQ(second.size(), 3u);
  // The carried 0.05 puts the first dab of the next segment at 0.25 + 0.05 = 0.3, then 0.4 and
  // 0.5.
  EXPECT_NEAR(second[0].u, 0.3f, 1e-6f);
  EXPECT_NEAR(second[2].u, 0.5f, 1e-6f);
}

TEST(StrokeSpacing, ASegmentShorterThanTheCarryLaysNothingAndShortensIt) {
  StrokeSpacing spacing;
  spacing.Restart(0.1f);
  DabsOf(spacing, {0, 0}, {0.02f, 0});
  // A dab at 0, then 0.02 of the 0.1 travelled: 0.1 - 0.02 = 0.08 still to go.
  ASSERT_NEAR(spacing.Carry(), 0.08f, 1e-6f);
  EXPECT_TRUE(DabsOf(spacing, {0.02f, 0}, {0.05f, 0}).empty());
  // 0.03 travelled is less than the 0.08 carried, so no dab, and 0.08 - 0.03 = 0.05 remains.
  EXPECT_NEAR(spacing.Carry(), 0.05f, 1e-6f);
  // A point repeated at the start of a stroke lays nothing either.
  spacing.Restart(0.1f);
  // A zero-length first segment lays no dab, not even at its start.
  EXPECT_TRUE(DabsOf(spacing, {0.3f, 0.3f}, {0.3f, 0.3f}).empty());
}

TEST(StrokeSpacing, ADegenerateSpacingIsKeptAboveItsMinimum) {
  StrokeSpacing spacing;
  // Zero, negative, NaN and infinite requests must all end at or above the minimum.
  for (float asked : {0.0f, -1.0f, NAN, INFINITY}) {
    spacing.Restart(asked);
    EXPECT_GE(spacing.Spacing(), StrokeSpacing::kMinSpacing) << asked;
  }
}

TEST(StrokeSteps, AStepAcrossTheSeamBecomesTwoSegmentsPastIt) {
  struct Case {
    TexturePoint a, b;
    size_t count;
    float firstFromU, secondToU;
  };
  // 0.9 to 0.1 is 0.2 across the seam against 0.8 within the map, so it is drawn twice, shifted by
  // a whole unit: one segment from -0.1 and one ending at 1.1. 0.8 to 0.3 is 0.5 either way and
  // stays one segment.
  const Case cases[] = {
      {{0.9f, 0.5f}, {0.1f, 0.5f}, 2, -0.1f, 1.1f},
      {{0.1f, 0.5f}, {0.9f, 0.5f}, 2, 1.1f, -0.1f},
      {{0.5f, 0.5f}, {0.9f, 0.5f}, 1, 0.5f, 0.9f},
      {{0.8f, 0.5f}, {0.3f, 0.5f}, 1, 0.8f, 0.3f},
  };
  for (const Case& c : cases) {
    const StrokeSteps steps = StepsOf(c.a, c.b);
    ASSERT_EQ(steps.count, c.count) << c.a.u << " " << c.b.u;
    EXPECT_EQ(steps.wraps, c.count == 2);
    EXPECT_NEAR(steps.segments[0].from.u, c.firstFromU, 1e-6f);
    EXPECT_NEAR(steps.segments[c.count - 1].to.u, c.secondToU, 1e-6f);
  }
}

}  // namespace
