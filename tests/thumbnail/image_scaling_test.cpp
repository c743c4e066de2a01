// Resampling for the thumbnailer: sizes, flat areas kept exactly, edges kept in place.
#include "thumbnail/document/image_scaling.h"

#include <gtest/gtest.h>

namespace {

using thumbnail::FitWithin;
using thumbnail::PictureSize;
using thumbnail::ScaleImage;

// Each case gives a source size, a target side and the size FitWithin must return. The longer side
// becomes the target side and the shorter side keeps the ratio: 30x90 in 60 scales height 90 to 60
// and width to 30 × 60 / 90 = 20. The 1000x1 case expects a height of 1, not 0, and a zero source
// side gives 0x0.
TEST(FitWithin, KeepsProportionsWithTheLongerSideAtTheSize) {
  struct Case {
    PictureSize from;
    int side;
    PictureSize expected;
  };
  const Case cases[] = {
      {{96, 96}, 128, {128, 128}}, {{96, 96}, 16, {16, 16}}, {{64, 32}, 128, {128, 64}},
      {{30, 90}, 60, {20, 60}},    {{1000, 1}, 10, {10, 1}}, {{0, 96}, 128, {0, 0}},
  };
  for (const Case& c : cases) {
    const PictureSize size = FitWithin(c.from, c.side);
    EXPECT_EQ(size, c.expected) << c.from.width << "x" << c.from.height << " in " << c.side;
  }
}

// Every byte of all four channels is set to `value`. The product is taken in size_t so a large
// width times height cannot overflow int.
std::vector<std::uint8_t> Uniform(PictureSize size, std::uint8_t value) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(size.width) * size.height * 4, value);
}

TEST(ScaleImage, FlatPictureStaysFlatAtEverySize) {
  const PictureSize from{96, 96};
  // The sizes cover shrinking to one pixel, ratios that do not divide 96 (7x13), the same size,
  // and enlarging by different factors on each axis. In every case a flat input must come out byte
  // for byte flat.
  for (PictureSize to : {PictureSize{1, 1}, PictureSize{7, 13}, PictureSize{96, 96}, PictureSize{300, 256}}) {
    EXPECT_EQ(ScaleImage(Uniform(from, 77), from, to), Uniform(to, 77)) << to.width << "x" << to.height;
  }
}

TEST(ScaleImage, ShrinkingAveragesFineDetail) {
  // A one-pixel checkerboard of 0 and 200 shrunk four times becomes an even grey.
  const PictureSize from{96, 96};
  std::vector<std::uint8_t> checker(96 * 96 * 4);
  for (int y = 0; y < 96; ++y) {
    // (x + y) % 2 alternates between neighbouring pixels in both directions, and all four channels
    // of a pixel get the same value.
    for (int x = 0; x < 96; ++x) std::fill_n(checker.begin() + (y * 96 + x) * 4, 4, (x + y) % 2 ? 200 : 0);
  }
  const auto scaled = ScaleImage(checker, from, {24, 24});
  ASSERT_EQ(scaled.size(), 24u * 24 * 4);
  // Each 4x4 block holds eight pixels of 0 and eight of 200, which average to 100. The tolerance
  // of 2 allows for rounding.
  for (std::uint8_t value : scaled) ASSERT_NEAR(value, 100, 2);
}

TEST(ScaleImage, RefusesPixelsThatDoNotMatchTheSize) {
  // A 4x4 buffer of 64 bytes is declared as 4x5, which needs 80 bytes, so the result must be
  // empty. The next line gives a zero target width, which must also give an empty result.
  EXPECT_TRUE(ScaleImage(Uniform({4, 4}, 1), {4, 5}, {8, 8}).empty());
  EXPECT_TRUE(ScaleImage(Uniform({4, 4}, 1), {4, 4}, {0, 8}).empty());
}

}  // namespace
