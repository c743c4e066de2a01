// The data files beside the program: each decodes, and the lighting maps light a sphere plausibly.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image/image_file.h"

using namespace platform;

namespace {

Image Load(const char* relative) {
  auto decoded = LoadImageFile(std::filesystem::path(KELPA_SOURCE_DIR) / "data" / relative);
  EXPECT_TRUE(decoded) << relative << ": " << decoded.reason();
  return decoded ? decoded.value().image : Image{};
}

int Luma(uint32_t argb) { return int((argb >> 16 & 0xFF) * 3 + (argb >> 8 & 0xFF) * 6 + (argb & 0xFF)) / 10; }

// The brightness at a point of the sphere seen head-on, in fractions of the image (y down).
int At(const Image& image, float fx, float fy) {
  return Luma(image.At(uint32_t(fx * float(image.width - 1)), uint32_t(fy * float(image.height - 1))));
}

TEST(DefaultMaps, FlatMapsHoldTheirLevel) {
  struct Case {
    const char* file;
    int level;
  };
  for (Case c : {Case{"maps/white.jpg", 255}, Case{"maps/defaultkelpa.jpg", 128}, Case{"maps/default.jpg", 192}}) {
    const Image image = Load(c.file);
    ASSERT_FALSE(image.pixels.empty());
    for (uint32_t p : image.pixels) ASSERT_NEAR(Luma(p), c.level, 3) << c.file;
  }
}

TEST(DefaultMaps, BaseLightIsBrightestUpperLeftAndSoftOnTheShadowSide) {
  const Image light = Load("baselights/default.jpg");
  ASSERT_FALSE(light.pixels.empty());
  EXPECT_GT(At(light, 0.3f, 0.3f), At(light, 0.5f, 0.5f));
  EXPECT_GT(At(light, 0.5f, 0.5f), At(light, 0.8f, 0.8f));
  EXPECT_GT(At(light, 0.8f, 0.8f), 20) << "the shadow side is dim, not black";
}

TEST(DefaultMaps, HighlightIsATightSpotTowardsTheLight) {
  const Image spot = Load("highlights/default.jpg");
  ASSERT_FALSE(spot.pixels.empty());
  EXPECT_GT(At(spot, 0.35f, 0.35f), 200);
  EXPECT_LT(At(spot, 0.5f, 0.5f), 120);
  EXPECT_LT(At(spot, 0.7f, 0.7f), 10);
}

TEST(DefaultMaps, SketchTilesAndHasStrokes) {
  const Image sketch = Load("maps/sketch.bmp");
  ASSERT_FALSE(sketch.pixels.empty());
  int darkest = 255, lightest = 0, seamJump = 0;
  for (uint32_t y = 0; y < sketch.height; ++y) {
    for (uint32_t x = 0; x < sketch.width; ++x) {
      darkest = std::min(darkest, Luma(sketch.At(x, y)));
      lightest = std::max(lightest, Luma(sketch.At(x, y)));
    }
    // Strokes run down to the left: the first column continues one row down in the last.
    seamJump = std::max(seamJump,
                        std::abs(Luma(sketch.At(0, y)) - Luma(sketch.At(sketch.width - 1, (y + 1) % sketch.height))));
  }
  EXPECT_LT(darkest, 200);
  EXPECT_GT(lightest, 240);
  EXPECT_LT(seamJump, (lightest - darkest) / 4);
}

TEST(DefaultMaps, SkinBitmapsShareTheirSize) {
  const Image colour = Load("GUI.BMP");
  const Image alpha = Load("GUI_Alpha.BMP");
  EXPECT_EQ(colour.width, alpha.width);
  EXPECT_EQ(colour.height, alpha.height);
}

}  // namespace
