/*
 * Exercises DecodeBmp against files assembled by fixtures::MakeBmp from a BmpSpec or produced by
 * EncodeBmp, checking decoded pixels with ExpectSamePixels and the reported format. Indexed cases
 * cover 1, 4 and 8 bits in both row orders and with three header sizes. Masked cases pack 16- and
 * 32-bit pixels through PackMasked and predict the lost precision with fixtures::Requantise.
 * Hand-written byte streams cover both run-length depths, and malformed specs check that each
 * failure reason starts with "BMP: " and names the problem.
 */
#include "platform/image/bmp_reader.h"

#include <bit>

#include "platform/image/bmp_writer.h"
#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::BmpSpec;
using fixtures::Bytes;

// Sixteen distinct colours; no depth here uses more, so every index stays below 16.
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
                                             0x123456, 0xFEDCBA, 0x00FFFF, 0xFF00FF, 0x7F7F00, 0x010203,
                                             0xA0B0C0, 0x0F0F0F, 0xF0F0F0, 0x556677};

struct IndexedCase {
  int bits;
  std::uint32_t width, height;
  bool bottomUp;
  std::uint32_t infoSize;
};

TEST(BmpReader, DecodesIndexedDepthsInBothRowOrders) {
  const IndexedCase cases[] = {
      {1, 13, 3, true, 40}, {1, 32, 2, false, 40}, {4, 5, 4, true, 40}, {4, 6, 2, false, 40},
      {8, 7, 3, true, 40},  {8, 3, 5, false, 124}, {8, 5, 2, true, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit " << c.width << "x" << c.height << " header " << c.infoSize);
    // Palette size is 2^bits capped at the 16 entries of kPalette: 1 bit gives 2, while 4 and 8
    // bits give 16.
    const std::uint32_t colours = std::min<std::uint32_t>(1u << c.bits, static_cast<std::uint32_t>(kPalette.size()));
    std::vector<std::uint8_t> indices;
    Image expected = MakeImage(c.width, c.height);
    for (std::uint32_t i = 0; i < c.width * c.height; ++i) {
      // The pattern varies between neighbours so that packing or row-order mistakes change pixels.
      // For i = 4, (20 + 1) % 16 = 5, or 1 with two colours. Expected pixels take that palette
      // colour with alpha forced to 0xFF.
      indices.push_back(static_cast<std::uint8_t>((i * 5 + i / 3) % colours));
      expected.pixels[i] = 0xFF000000u | kPalette[indices.back()];
    }
    BmpSpec spec;
    spec.width = static_cast<std::int32_t>(c.width);
    // A negative height asks for top-down rows, and PackIndexRows gets the same bottomUp flag so
    // the data matches.
    spec.height = c.bottomUp ? static_cast<std::int32_t>(c.height) : -static_cast<std::int32_t>(c.height);
    spec.bitCount = static_cast<std::uint16_t>(c.bits);
    spec.infoSize = c.infoSize;
    spec.palette.assign(kPalette.begin(), kPalette.begin() + colours);
    spec.pixelData = fixtures::PackIndexRows(indices, c.width, c.height, c.bits, c.bottomUp);
    // With the 12-byte header the height is always written positive.
    if (c.infoSize == 12) spec.height = static_cast<std::int32_t>(c.height);
    const Result<DecodedImage> result = DecodeBmp(fixtures::MakeBmp(spec));
    ASSERT_TRUE(result) << result.reason();
    ExpectSamePixels(result.value().image, expected);
    EXPECT_EQ(result.value().info.format, PixelFormat::P8);
    EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Bmp);
  }
}

// Packs each pixel of `image` through masks into `bytes` bytes, rows padded, bottom row first.
Bytes PackMasked(const Image& image, int bytes, const std::uint32_t masks[4]) {
  // Rows are padded to a multiple of four bytes: width 5 at 2 bytes is 10, rounded up to 12.
  const std::size_t stride = (image.width * bytes + 3) & ~3u;
  Bytes out(stride * image.height, 0);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.At(x, y);
      std::uint32_t value = 0;
      for (int channel = 0; channel < 4; ++channel) {
        const std::uint32_t mask = masks[channel];
        if (!mask) continue;
        // shift is the channel's lowest bit and top its largest value, so mask 0x7C00 gives shift
        // 10 and top 31.
        const int shift = std::countr_zero(mask);
        const std::uint32_t top = mask >> shift;
        // Channel 0 reads red from bits 16–23, 1 green from 8–15, 2 blue from 0–7 and 3 alpha from
        // 24–31, the order of the masks arrays.
        const std::uint32_t source = (p >> (channel == 3 ? 24 : 16 - 8 * channel)) & 0xFF;
        // Scales 0–255 down to 0–top with rounding; 128 at 5 bits gives (128·31 + 127) / 255 = 16.
        value |= ((source * top + 127) / 255) << shift;
      }
      // Bytes go out little-endian, and row y lands at file row height − 1 − y.
      for (int b = 0; b < bytes; ++b) out[(image.height - 1 - y) * stride + x * bytes + b] = (value >> (8 * b)) & 0xFF;
    }
  }
  return out;
}

struct MaskedCase {
  const char* name;
  std::uint16_t bitCount;
  std::uint32_t compression;
  std::uint32_t infoSize;
  std::uint32_t masks[4];  // what the file stores; the first two cases use the implied 5:5:5 and 8:8:8 layouts
  std::uint32_t packMasks[4];
  int channelBits[4];
  PixelFormat format;
};

TEST(BmpReader, DecodesSixteenAndThirtyTwoBitLayouts) {
  const MaskedCase cases[] = {
      {"16-bit 5:5:5", 16, 0, 40, {}, {0x7C00, 0x3E0, 0x1F, 0}, {5, 5, 5, 0}, PixelFormat::X1R5G5B5},
      {"16-bit 5:6:5 fields",
       16,
       3,
       40,
       {0xF800, 0x7E0, 0x1F},
       {0xF800, 0x7E0, 0x1F, 0},
       {5, 6, 5, 0},
       PixelFormat::R5G6B5},
      {"16-bit 4:4:4:4 fields in v5 header",
       16,
       3,
       124,
       {0xF00, 0xF0, 0xF, 0xF000},
       {0xF00, 0xF0, 0xF, 0xF000},
       {4, 4, 4, 4},
       PixelFormat::A4R4G4B4},
      {"32-bit fields blue first",
       32,
       3,
       40,
       {0xFF, 0xFF00, 0xFF0000},
       {0xFF, 0xFF00, 0xFF0000, 0},
       {8, 8, 8, 0},
       PixelFormat::X8R8G8B8},
      {"32-bit alpha fields",
       32,
       6,
       40,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       {8, 8, 8, 8},
       PixelFormat::A8R8G8B8},
  };
  const Image source = fixtures::TestPicture(5, 3, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fields fill in order: width, height, bit count, compression and header size.
    BmpSpec spec{5, 3, c.bitCount, c.compression, c.infoSize};
    // Only non-zero masks are stored. The first case therefore stores none and relies on the
    // implied layout, and three-mask cases leave alpha out.
    for (std::uint32_t mask : c.masks) {
      if (mask) spec.masks.push_back(mask);
    }
    spec.pixelData = PackMasked(source, c.bitCount / 8, c.packMasks);
    const Result<DecodedImage> result = DecodeBmp(fixtures::MakeBmp(spec));
    ASSERT_TRUE(result) << result.reason();
    Image expected = source;
    for (std::uint32_t& p : expected.pixels) {
      // The decoder keeps only each channel's bits, so the expected picture is the source
      // requantised per channel width. Without alpha bits the alpha is opaque 255.
      const std::uint32_t a = c.channelBits[3] ? fixtures::Requantise(p >> 24, c.channelBits[3]) : 255;
      p = a << 24 | fixtures::Requantise((p >> 16) & 0xFF, c.channelBits[0]) << 16 |
          fixtures::Requantise((p >> 8) & 0xFF, c.channelBits[1]) << 8 |
          fixtures::Requantise(p & 0xFF, c.channelBits[2]);
    }
    ExpectSamePixels(result.value().image, expected);
    EXPECT_EQ(result.value().info.format, c.format);
  }
}

TEST(BmpReader, ThirtyTwoBitWithoutMaskKeepsAlphaUnlessAllZero) {
  const Image translucent = fixtures::TestPicture(4, 4, true);
  const Result<DecodedImage> withAlpha = DecodeBmp(EncodeBmp(ViewOf(translucent), BmpDepth::Bits32));
  ASSERT_TRUE(withAlpha);
  ExpectSamePixels(withAlpha.value().image, translucent);
  EXPECT_EQ(withAlpha.value().info.format, PixelFormat::A8R8G8B8);

  Image clear = fixtures::TestPicture(4, 4, false);
  // Clearing every alpha byte gives an all-zero alpha channel, which the decoder reads as opaque
  // X8R8G8B8, so the result matches the opaque picture.
  for (std::uint32_t& p : clear.pixels) p &= 0x00FFFFFF;
  const Result<DecodedImage> opaque = DecodeBmp(EncodeBmp(ViewOf(clear), BmpDepth::Bits32));
  ASSERT_TRUE(opaque);
  ExpectSamePixels(opaque.value().image, fixtures::TestPicture(4, 4, false));
  EXPECT_EQ(opaque.value().info.format, PixelFormat::X8R8G8B8);
}

TEST(BmpReader, DecodesRunLengthEightWithEscapes) {
  // 6 x 3, bottom row first: row 0: run of 3 x index 1, literal 2 3 4 (padded), end of line;
  // row 1: move right 2 and up 1 (to row 2, x 2); run of 2 x index 5; end of bitmap. Skipped pixels stay black.
  const Bytes data = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 2, 5, 0, 1};
  // Eight bits a pixel, compression 1, and a positive height so rows are bottom-up.
  BmpSpec spec{6, 3, 8, 1};
  spec.palette = kPalette;
  spec.pixelData = data;
  const Result<DecodedImage> result = DecodeBmp(fixtures::MakeBmp(spec));
  ASSERT_TRUE(result) << result.reason();
  const auto c = [](int i) { return 0xFF000000u | kPalette[i]; };
  // k is opaque black, the colour left in pixels the escapes skip.
  const std::uint32_t k = 0xFF000000u;
  Image expected = MakeImage(6, 3);
  expected.pixels = {k,    k,    c(5), c(5), k,    k,  // top row = file row 2
                     k,    k,    k,    k,    k,    k,  // file row 1, skipped
                     c(1), c(1), c(1), c(2), c(3), c(4)};
  ExpectSamePixels(result.value().image, expected);
}

TEST(BmpReader, DecodesRunLengthFour) {
  // 6 x 1: run of 3 alternating 1,2; literal of 3 nibbles 3,4,5 (2 bytes, already even); end of bitmap.
  const Bytes data = {3, 0x12, 0, 3, 0x34, 0x50, 0, 1};
  BmpSpec spec{6, 1, 4, 2};
  spec.palette = kPalette;
  spec.pixelData = data;
  const Result<DecodedImage> result = DecodeBmp(fixtures::MakeBmp(spec));
  ASSERT_TRUE(result) << result.reason();
  Image expected = MakeImage(6, 1);
  // Indices 1, 2, 1 come from the run and 3, 4, 5 from the literal.
  for (std::uint32_t x = 0; x < 6; ++x) expected.pixels[x] = 0xFF000000u | kPalette[(Bytes{1, 2, 1, 3, 4, 5})[x]];
  ExpectSamePixels(result.value().image, expected);
}

struct HostileCase {
  const char* name;
  BmpSpec spec;
  const char* expectedText;
};

// Each spec gives width, height, bit count and, optionally, compression and header size. 16384 ×
// 16384 checks the total pixel budget, and 64 × 64 with no pixel bytes checks truncation.
TEST(BmpReader, RejectsHostileHeadersWithClearErrors) {
  const HostileCase cases[] = {
      {"huge width", {100000, 2, 24}, "exceeds the limit"},
      {"pixel budget", {16384, 16384, 24}, "exceeds the limit"},
      {"zero height", {4, 0, 24}, "invalid image size"},
      {"negative width", {-4, 4, 24}, "invalid image size"},
      {"odd bit count", {4, 4, 7}, "unsupported bit count"},
      {"unknown compression", {4, 4, 24, 9}, "unsupported compression"},
      {"run-length top-down", {4, -4, 8, 1}, "top-down"},
      {"run-length wrong depth", {4, 4, 24, 1}, "does not match"},
      {"missing pixels", {64, 64, 24}, "truncated pixel data"},
      {"header size", {4, 4, 24, 0, 77}, "unsupported header size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<DecodedImage> result = DecodeBmp(fixtures::MakeBmp(c.spec));
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(c.expectedText), std::string::npos) << result.reason();
    // rfind at position 0 checks that the reason starts with "BMP: ".
    EXPECT_EQ(result.reason().rfind("BMP: ", 0), 0u) << result.reason();
  }
}

TEST(BmpReader, RejectsOversizedColourTableAndRunsPastLastRow) {
  BmpSpec table{2, 2, 8};
  // 300 entries exceed the 256 an eight-bit index can address.
  table.palette.assign(300, 0);
  table.pixelData.assign(8, 0);
  EXPECT_NE(DecodeBmp(fixtures::MakeBmp(table)).reason().find("colour table"), std::string::npos);

  BmpSpec runaway{2, 2, 8, 1};
  runaway.palette = kPalette;
  // Four end-of-line escapes step beyond both rows of the 2 × 2 image before a run of two pixels
  // arrives, and that run must be refused.
  runaway.pixelData = {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1};
  EXPECT_NE(DecodeBmp(fixtures::MakeBmp(runaway)).reason().find("past the last row"), std::string::npos);
}

TEST(BmpReader, EveryTruncationFailsCleanly) {
  BmpSpec indexed{7, 3, 4};
  indexed.palette = kPalette;
  // 21 is 7 × 3 pixels, all index 3; seven four-bit pixels fill three and a half bytes, so each
  // row carries padding.
  indexed.pixelData = fixtures::PackIndexRows(std::vector<std::uint8_t>(21, 3), 7, 3, 4, true);
  BmpSpec runLength{6, 3, 8, 1};
  runLength.palette = kPalette;
  runLength.pixelData = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 2, 5, 0, 1};
  // The three files are 4-bit indexed, eight-bit run-length, and 32-bit from EncodeBmp, each
  // handed to ExpectEveryPrefixFails with DecodeBmp.
  for (const Bytes& file : {fixtures::MakeBmp(indexed), fixtures::MakeBmp(runLength),
                            EncodeBmp(ViewOf(fixtures::TestPicture(5, 4, true)), BmpDepth::Bits32)}) {
    ExpectEveryPrefixFails(DecodeBmp, file);
  }
}

}  // namespace
}  // namespace platform
