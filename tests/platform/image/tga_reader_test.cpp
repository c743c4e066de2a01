/*
 * Checks DecodeTga on files from MakeTga and on hand-built headers. It covers true colour at 15,
 * 16, 24 and 32 bits in both orientations, raw and run-length, and grey and colour-mapped images
 * with an index outside the map. It also covers 32-bit pixels with zero alpha and no alpha bits,
 * one error text per bad header, and failure on every truncation. Expected pixels come from the
 * test picture through the same rounding that each depth applies.
 */
#include "platform/image/tga_reader.h"

#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::Bytes;
using fixtures::TgaSpec;

struct TrueColourCase {
  std::uint8_t imageType;
  std::uint8_t depth;
  std::uint8_t alphaBits;
  bool topDown, rightToLeft;
  PixelFormat format;
};

// What a pixel of the test picture becomes after a trip through `depth` bits.
std::uint32_t Stored(std::uint32_t p, const TrueColourCase& c) {
  // At 15 or 16 bits each channel is requantised to 5 bits. Alpha becomes 0xFF or 0 from its top
  // bit only at 16 bits with alpha bits, and is opaque otherwise. For 0x84FF0084 at 16 bits with
  // alpha this gives 0xFFFF0084, because 0x84 and 0xFF are exact at 5 bits.
  if (c.depth == 24) return p | 0xFF000000u;
  if (c.depth == 32) return p;
  const std::uint32_t a = (c.depth == 16 && c.alphaBits) ? ((p >> 24) >= 128 ? 0xFF : 0) : 0xFF;
  return a << 24 | fixtures::Requantise((p >> 16) & 0xFF, 5) << 16 | fixtures::Requantise((p >> 8) & 0xFF, 5) << 8 |
         fixtures::Requantise(p & 0xFF, 5);
}

TEST(TgaReader, DecodesTrueColourDepthsOrientationsAndRunLength) {
  const TrueColourCase cases[] = {
      {2, 24, 0, false, false, PixelFormat::R8G8B8},   {2, 24, 0, true, true, PixelFormat::R8G8B8},
      {10, 24, 0, false, false, PixelFormat::R8G8B8},  {10, 24, 0, true, false, PixelFormat::R8G8B8},
      {2, 32, 8, false, false, PixelFormat::A8R8G8B8}, {10, 32, 8, false, true, PixelFormat::A8R8G8B8},
      {2, 16, 1, true, false, PixelFormat::A1R5G5B5},  {10, 16, 0, false, false, PixelFormat::X1R5G5B5},
      {2, 15, 0, false, false, PixelFormat::X1R5G5B5},
  };
  // Long equal runs (to exercise repeat packets across rows) next to varied pixels.
  Image picture = fixtures::TestPicture(9, 6, true);
  // Rows 2 and 3 are adjacent in file order whichever way up, so their 18 equal pixels form one
  // repeat packet that crosses a row boundary.
  for (std::uint32_t x = 0; x < 9; ++x) picture.At(x, 2) = picture.At(x, 3) = 0x84FF0084;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.imageType) << " depth " << int(c.depth) << " top-down "
                                    << c.topDown << " right-to-left " << c.rightToLeft);
    TgaSpec spec;
    spec.imageType = c.imageType;
    spec.pixelDepth = c.depth;
    spec.alphaBits = c.alphaBits;
    spec.topDown = c.topDown;
    spec.rightToLeft = c.rightToLeft;
    // A non-empty id means the reader must skip it to reach the pixels.
    spec.id = "kelpa";
    const Result<DecodedImage> result = DecodeTga(fixtures::MakeTga(spec, picture));
    ASSERT_TRUE(result) << result.reason();
    Image expected = picture;
    for (std::uint32_t& p : expected.pixels) p = Stored(p, c);
    ExpectSamePixels(result.value().image, expected);
    EXPECT_EQ(result.value().info.format, c.format);
    EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Tga);
  }
}

TEST(TgaReader, DecodesGreyAndColourMappedImages) {
  Image grey = MakeImage(5, 3);
  for (std::uint32_t i = 0; i < grey.pixels.size(); ++i) {
    // Pixel i has grey level i*17 and alpha 255 minus that level. The 8-bit depth drops alpha, so
    // its expected pixels are made opaque, while 16-bit keeps alpha.
    const std::uint32_t l = i * 17;
    grey.pixels[i] = (255 - l) << 24 | l << 16 | l << 8 | l;
  }
  for (std::uint8_t type : {3, 11}) {
    for (std::uint8_t depth : {8, 16}) {
      TgaSpec spec;
      spec.imageType = type;
      spec.pixelDepth = depth;
      const Result<DecodedImage> result = DecodeTga(fixtures::MakeTga(spec, grey));
      ASSERT_TRUE(result) << result.reason();
      Image expected = grey;
      if (depth == 8) {
        for (std::uint32_t& p : expected.pixels) p |= 0xFF000000u;
      }
      ExpectSamePixels(result.value().image, expected);
      EXPECT_EQ(result.value().info.format, depth == 8 ? PixelFormat::L8 : PixelFormat::A8L8);
    }
  }

  TgaSpec mapped;
  mapped.imageType = 9;
  mapped.pixelDepth = 8;
  mapped.mapDepth = 32;
  mapped.mapFirst = 2;
  mapped.map = {0x80FF0000, 0xFF00FF00, 0x400000FF};
  Image indices = MakeImage(4, 2);
  // With mapFirst 2, stored index 2 selects map[0]. Indices outside 2..4, such as 200, are
  // expected as opaque black.
  const std::uint32_t stored[] = {2, 3, 4, 4, 4, 4, 3, 200};  // 200 lies outside the map
  Image expected = MakeImage(4, 2);
  for (std::uint32_t i = 0; i < 8; ++i) {
    indices.pixels[i] = stored[i];
    expected.pixels[i] = stored[i] >= 2 && stored[i] < 5 ? mapped.map[stored[i] - 2] : 0xFF000000u;
  }
  const Result<DecodedImage> result = DecodeTga(fixtures::MakeTga(mapped, indices));
  ASSERT_TRUE(result) << result.reason();
  ExpectSamePixels(result.value().image, expected);
  EXPECT_EQ(result.value().info.format, PixelFormat::P8);
}

TEST(TgaReader, ThirtyTwoBitsWithAllAlphaZeroAndNoAlphaBitsReadOpaque) {
  Image picture = fixtures::TestPicture(4, 4, false);
  // Alpha is cleared and alphaBits stays 0, so the reader must treat the pixels as opaque X8R8G8B8
  // rather than fully transparent.
  for (std::uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
  TgaSpec spec;
  spec.pixelDepth = 32;
  const Result<DecodedImage> result = DecodeTga(fixtures::MakeTga(spec, picture));
  ASSERT_TRUE(result);
  ExpectSamePixels(result.value().image, fixtures::TestPicture(4, 4, false));
  EXPECT_EQ(result.value().info.format, PixelFormat::X8R8G8B8);
}

Bytes Header(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t depth, std::uint8_t mapType = 0,
             std::uint8_t mapDepth = 0) {
  fixtures::ByteWriter w;
  // The map length is 1 whenever a map type is given. No id, map or pixels follow, so headers that
  // would otherwise be valid fail for missing data.
  w.U8(0).U8(mapType).U8(type).U16(0).U16(mapType ? 1 : 0).U8(mapDepth).U16(0).U16(0).U16(width).U16(height);
  w.U8(depth).U8(0);
  return w.bytes();
}

TEST(TgaReader, RejectsBadHeadersWithClearErrors) {
  const std::pair<Bytes, const char*> cases[] = {
      {{1, 2, 3}, "shorter than the 18-byte header"},
      {Header(2, 0, 4, 24), "invalid image size"},
      {Header(2, 4, 4, 12), "unsupported pixel depth"},
      {Header(7, 4, 4, 24), "unsupported image type"},
      {Header(0, 4, 4, 24), "unsupported image type"},
      {Header(1, 4, 4, 8), "without a colour map"},
      {Header(1, 4, 4, 8, 1, 7), "unsupported colour map depth"},
      {Header(3, 4, 4, 24), "unsupported grey depth"},
      {Header(11, 7, 5, 8, 1, 0), "unsupported colour map depth"},  // a map of zero-byte entries beside grey
      {Header(2, 4, 4, 24, 2), "invalid colour map type"},
      {Header(2, 60000, 60000, 24), "exceeds the limit"},
      {Header(2, 100, 100, 24), "truncated pixel data"},
      {Header(10, 100, 100, 24), "truncated run-length data"},
  };
  for (const auto& [file, text] : cases) {
    const Result<DecodedImage> result = DecodeTga(file);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(text), std::string::npos) << result.reason() << " (expected " << text << ")";
  }
}

TEST(TgaReader, EveryTruncationFailsCleanly) {
  const Image picture = fixtures::TestPicture(6, 5, true);
  // Both raw and run-length 32-bit files are cut at every length, and each cut must fail with
  // text.
  for (std::uint8_t type : {2, 10}) {
    TgaSpec spec;
    spec.imageType = type;
    spec.pixelDepth = 32;
    spec.alphaBits = 8;
    ExpectEveryPrefixFails(DecodeTga, fixtures::MakeTga(spec, picture));
  }
}

}  // namespace
}  // namespace platform
