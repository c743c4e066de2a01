/*
 * Checks DecodePng on files from the project's EncodePng and from the libpng fixture. It covers
 * exact round trips with and without interlacing, expansion of each colour type into 32-bit ARGB
 * together with the reported source format, rejection of damaged files, and failure on every
 * truncation. It also checks that EncodePng returns no bytes for views it cannot encode.
 */
#include "platform/image/png_reader.h"

#include <png.h>

#include "platform/image/png_writer.h"
#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::Bytes;
using fixtures::PngSpec;

TEST(PngReader, RoundTripsThroughOurWriterExactly) {
  for (bool interlaced : {false, true}) {
    const Image picture = fixtures::TestPicture(19, 11, true);
    Bytes file = EncodePng(ViewOf(picture));
    ASSERT_FALSE(file.empty());
    if (interlaced) {
      // The same pixels written interlaced by the fixture encoder: R, G, B, A bytes per pixel.
      PngSpec spec{19, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, true};
      for (std::uint32_t p : picture.pixels) {
        for (int shift : {16, 8, 0, 24}) spec.rows.push_back((p >> shift) & 0xFF);
      }
      file = fixtures::MakePng(spec);
    }
    const Result<DecodedImage> result = DecodePng(file);
    ASSERT_TRUE(result) << result.reason();
    ExpectSamePixels(result.value().image, picture);
    EXPECT_EQ(result.value().info.format, PixelFormat::A8R8G8B8);
    EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Png);
  }
}

struct ColourTypeCase {
  const char* name;
  PngSpec spec;
  std::vector<std::uint32_t> expected;
  PixelFormat format;
};

TEST(PngReader, ExpandsEveryColourTypeToArgb) {
  // Worked cases: 1-bit 0b101 reads white, black, white. A transparent grey level of 0x0040 hides
  // only exact 0x40, so 0x41 stays opaque. Palette bytes 0x01 and 0x22 hold indices 0, 1, 2, 2,
  // and a one-byte tRNS gives only entry 0 alpha 0x10. 16-bit samples keep their high byte, so
  // FFFF 8000 0000 becomes FF 80 00.
  const ColourTypeCase cases[] = {
      {"1-bit grey",
       {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {0b10100000}},
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
       PixelFormat::L8},
      {"8-bit grey with transparent level",
       {3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {0, 0x40}, {0x40, 0x41, 0xFF}},
       {0x00404040, 0xFF414141, 0xFFFFFFFF},
       PixelFormat::A8L8},
      {"16-bit grey and alpha",
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {}, {}, {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
       {0x80FFFFFF, 0xFF000000},
       PixelFormat::A8L8},
      {"4-bit palette with transparency",
       {4, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0xFF0000, 0x00FF00, 0x0000FF}, {0x10}, {0x01, 0x22}},
       {0x10FF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF},
       PixelFormat::P8},
      {"8-bit RGB",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, {1, 2, 3, 4, 5, 6}},
       {0xFF010203, 0xFF040506},
       PixelFormat::X8R8G8B8},
      {"16-bit RGB",
       {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}},
       {0xFFFF8000},
       PixelFormat::X8R8G8B8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<DecodedImage> result = DecodePng(fixtures::MakePng(c.spec));
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result.value().image.pixels, c.expected);
    EXPECT_EQ(result.value().info.format, c.format);
  }
}

TEST(PngReader, RejectsHostileFilesWithClearErrors) {
  const Bytes good = EncodePng(ViewOf(fixtures::TestPicture(8, 8, false)));
  Bytes wide = good;  // IHDR width at offset 16, big-endian: 20000 pixels
  wide[16] = 0;
  wide[17] = 0;
  wide[18] = 0x4E;
  wide[19] = 0x20;
  Bytes badCrc = good;
  badCrc[30] ^= 0xFF;  // inside the IHDR checksum
  Bytes badData = good;
  badData[45] ^= 0xFF;  // inside the compressed pixels
  const std::pair<Bytes, const char*> cases[] = {
      {wide, "PNG: "},
      {badCrc, "PNG: "},
      {badData, "PNG: "},
      {Bytes{0x89, 'P', 'N', 'G'}, "not a PNG file"},
  };
  for (const auto& [file, text] : cases) {
    const Result<DecodedImage> result = DecodePng(file);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(text), std::string::npos) << result.reason();
    EXPECT_GT(result.reason().size(), 5u) << "an error must say why";
  }
}

TEST(PngReader, EveryTruncationFailsCleanly) {
  ExpectEveryPrefixFails(DecodePng, EncodePng(ViewOf(fixtures::TestPicture(9, 7, true))));
}

TEST(PngWriter, RejectsInconsistentViews) {
  const std::vector<std::uint32_t> pixels(4, 0);
  // An empty result is the writer's only failure signal here, so both views must produce no bytes.
  EXPECT_TRUE(EncodePng(PixelView{3, 2, 3, pixels}).empty());
  EXPECT_TRUE(EncodePng(PixelView{}).empty());
}

}  // namespace
}  // namespace platform
