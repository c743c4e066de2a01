// Tests of the passes: blocks and smoothing inside odd-sized images, the adaptive render's sample counts, and
// a cancel in the middle of a row that leaves the later rows as they were.
#include "render/raytracer/render_passes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A level from the sample position; every sample is counted.
class FunctionSampler : public PixelSampler {
 public:
  explicit FunctionSampler(std::function<int(float, float)> level) : level_(std::move(level)) {}
  int Sample(float u, float v) override {
    ++samples;
    positions.push_back({u, v});
    return level_(u, v);
  }
  int samples = 0;
  std::vector<std::pair<float, float>> positions;

 private:
  std::function<int(float, float)> level_;
};

// Records what the passes report; cancels once polled `cancelAfter` times.
class RecordingProgress : public PassProgress {
 public:
  bool Cancelled() override { return ++polls > cancelAfter; }
  void Report(const std::string& text, int) override { texts.push_back(text); }
  void RowsWritten(int first, int end) override { refreshed.push_back({first, end}); }

  int polls = 0;
  int cancelAfter = 1 << 30;
  std::vector<std::string> texts;
  std::vector<std::pair<int, int>> refreshed;
};

constexpr uint32_t kUntouched = 0xDEADBEEF;

RenderImage Filled(int w, int h, uint32_t texel = kUntouched) {
  RenderImage image(w, h);
  std::ranges::fill(image.texels, texel);
  return image;
}

TEST(RenderPassesTest, QuickRenderFillsBlocksInsideOddSizedImages) {
  for (const auto& [width, height] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{1, 1}}) {
    const int w = width, h = height;
    RenderImage image = Filled(w, h);
    // Each block takes the level of its top-left texel's column and row.
    FunctionSampler sampler([&](float u, float v) { return static_cast<int>(u * w) * 10 + static_cast<int>(v * h); });
    RecordingProgress progress;
    ASSERT_TRUE(QuickRender(image, sampler, progress));
    EXPECT_EQ(sampler.samples, ((w + 1) / 2) * ((h + 1) / 2));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(image.At(x, y), GreyTexel((x & ~1) * 10 + (y & ~1))) << x << "," << y;
    EXPECT_EQ(progress.texts.front(), "Quick Render..");
    EXPECT_EQ(progress.texts[1], "Progress: 0/100");
  }
}

TEST(RenderPassesTest, QuickRenderClampsLevelsAndReportsEachRowOfBlocks) {
  RenderImage image = Filled(4, 16);
  FunctionSampler sampler([](float, float v) { return v < 0.5f ? 400 : -3; });
  RecordingProgress progress;
  ASSERT_TRUE(QuickRender(image, sampler, progress));
  EXPECT_EQ(image.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(image.At(3, 15), 0u);
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Quick Render..", "Progress: 0/100", "Progress: 12/100",
                                                      "Progress: 25/100", "Progress: 37/100", "Progress: 50/100",
                                                      "Progress: 62/100", "Progress: 75/100", "Progress: 87/100"}));
  // After rows 0 and 8, then the rest.
  EXPECT_EQ(progress.refreshed, (std::vector<std::pair<int, int>>{{0, 2}, {2, 10}, {10, 16}}));
}

TEST(RenderPassesTest, SmoothingAveragesBetweenSamplesAndStaysInsideTheImage) {
  // Quick samples at even texels: level 8x + 4y there, 0 between.
  for (const auto& [w, h] : {std::pair{6, 6}, std::pair{5, 5}, std::pair{2, 1}}) {
    RenderImage image = Filled(w, h, 0);
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) image.At(x, y) = GreyTexel(8 * x + 4 * y);
    RecordingProgress progress;
    Smooth(image, progress);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Smooth.."}));
    EXPECT_EQ(progress.refreshed.size(), 3u);
    if (w < 5) continue;
    // Away from the far border a plane of levels stays a plane between the samples; the samples themselves
    // (but the first row and column) take the mean of the four texels above and beside them, half a texel up.
    for (int y = 0; y + 2 < h; ++y) {
      for (int x = 0; x + 2 < w; ++x) {
        const bool sample = x % 2 == 0 && y % 2 == 0 && x >= 2 && y >= 2;
        EXPECT_EQ(image.At(x, y), GreyTexel(8 * x + 4 * y - (sample ? 2 : 0))) << x << "," << y;
      }
    }
  }
}

TEST(RenderPassesTest, SmoothingAveragesEachByteOnItsOwn) {
  RenderImage image(3, 1);
  image.At(0, 0) = 0x10FF0200;
  image.At(2, 0) = 0x3001FF03;
  RecordingProgress progress;
  Smooth(image, progress);
  EXPECT_EQ(image.At(1, 0), 0x20808001u);
}

TEST(RenderPassesTest, RenderTakesNoSamplesOnAFlatImageAndTheFixedGridWithoutAdaptiveAntiAliasing) {
  const AntiAliasing adaptive{true, 4, MakeSampleGrid(4)};
  const AntiAliasing fixed{false, 4, MakeSampleGrid(4)};
  for (const AntiAliasing* aa : {&adaptive, &fixed}) {
    RenderImage image = Filled(5, 4, GreyTexel(90));
    FunctionSampler sampler([](float, float) { return 30; });
    RecordingProgress progress;
    ASSERT_TRUE(Render(image, sampler, *aa, progress));
    const int perTexel = aa->adaptive ? 0 : 4;
    EXPECT_EQ(sampler.samples, 3 * 2 * perTexel);
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Progress: 0/100     Line Samples: " + std::to_string(3 * perTexel),
                                        "Progress: 25/100     Line Samples: " + std::to_string(3 * perTexel)}));
    // Resampled texels take the mean; the last two rows and columns are left.
    EXPECT_EQ(image.At(2, 1), GreyTexel(aa->adaptive ? 90 : 30));
    EXPECT_EQ(image.At(3, 1), GreyTexel(90));
    EXPECT_EQ(image.At(2, 2), GreyTexel(90));
  }
}

TEST(RenderPassesTest, RenderSamplesARegularGridInsideTheTexel) {
  RenderImage image = Filled(4, 4, GreyTexel(0));
  image.At(1, 0) = GreyTexel(1);  // texel (0, 0): its right neighbour near, so 2 by 2
  FunctionSampler sampler([](float u, float) { return u < 0.1f ? 100 : 200; });
  RecordingProgress progress;
  ASSERT_TRUE(Render(image, sampler, {true, 64, MakeSampleGrid(64)}, progress));
  ASSERT_GE(sampler.positions.size(), 4u);
  const std::vector<std::pair<float, float>> first(sampler.positions.begin(), sampler.positions.begin() + 4);
  EXPECT_EQ(first, (std::vector<std::pair<float, float>>{{0, 0}, {0.125f, 0}, {0, 0.125f}, {0.125f, 0.125f}}));
  EXPECT_EQ(image.At(0, 0), GreyTexel(150));
}

TEST(RenderPassesTest, CancelInTheMiddleOfARowLeavesLaterTexelsAsTheyWere) {
  RenderImage image = Filled(8, 8);
  FunctionSampler sampler([](float, float) { return 77; });
  RecordingProgress progress;
  progress.cancelAfter = 4 * 3 + 2;  // three rows of blocks, then two blocks of the fourth
  EXPECT_FALSE(QuickRender(image, sampler, progress));
  EXPECT_EQ(sampler.samples, 14);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool written = y < 6 || x < 4;
      EXPECT_EQ(image.At(x, y), written ? GreyTexel(77) : kUntouched) << x << "," << y;
    }
  }
  // The rows of the cancelled block row are handed over as far as they go.
  EXPECT_EQ(progress.refreshed.back(), (std::pair{2, 8}));

  RenderImage flat = Filled(8, 8, GreyTexel(0));
  flat.At(7, 7) = GreyTexel(255);
  RecordingProgress late;
  late.cancelAfter = 6 * 2 + 3;
  EXPECT_FALSE(Render(flat, sampler, {false, 1, MakeSampleGrid(1)}, late));
  // Rows 0 and 1 but their last two texels, then three texels of row 2.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool written = (y < 2 && x < 6) || (y == 2 && x < 3);
      EXPECT_EQ(Green(flat.At(x, y)), written ? 77 : (x == 7 && y == 7 ? 255 : 0)) << x << "," << y;
    }
  }
}

}  // namespace
