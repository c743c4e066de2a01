/*
 * Checks DecodeDds on files built by fixtures::MakeDds from a DdsSpec. Cases cover uncompressed
 * pixels packed through channel masks, DXT1/3/5 blocks built byte by byte, the DX10 extended
 * header, mip and resource-type reporting, and malformed files that must fail with a named reason.
 * Pack predicts each expected pixel with the same rounding it uses to pack. The block tests trace
 * specific texels through colour and alpha interpolation.
 */
#include "platform/image/dds_reader.h"

#include <bit>

#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::Bytes;
using fixtures::DdsSpec;

// Packs four characters little-endian, with the first character in the low byte.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return std::uint32_t(code[0]) | std::uint32_t(code[1]) << 8 | std::uint32_t(code[2]) << 16 |
         std::uint32_t(code[3]) << 24;
}

struct MaskedCase {
  PixelFormat format;
  std::uint32_t pixelFlags, bitCount;
  std::uint32_t masks[4];
};

// Packs a pixel's channels into the masks and widens them back the way a reference reader would.
std::uint32_t Pack(std::uint32_t p, const MaskedCase& c, bool luminance, std::uint32_t& expected) {
  // The source order red, green, blue, alpha matches the order of masks.
  const std::uint32_t sources[4] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24};
  // Alpha defaults to 255 when the format has no alpha mask.
  std::uint32_t value = 0, widened[4] = {0, 0, 0, 255};
  for (int i = 0; i < 4; ++i) {
    if (!c.masks[i]) continue;
    const int shift = std::countr_zero(c.masks[i]);
    // 0xF800 gives shift 11, bits 5 and top 31.
    const int bits = std::popcount(c.masks[i]);
    const std::uint32_t top = (1u << bits) - 1;
    value |= ((sources[i] * top + 127) / 255) << shift;
    widened[i] = fixtures::Requantise(sources[i], bits);
  }
  // Luminance sits in the first mask slot and is copied to green and blue.
  if (luminance) widened[1] = widened[2] = widened[0];
  // The alpha-only row (flags 0x2) expects black colour channels.
  if (c.pixelFlags == 0x2) widened[0] = widened[1] = widened[2] = 0;
  expected = widened[3] << 24 | widened[0] << 16 | widened[1] << 8 | widened[2];
  return value;
}

TEST(DdsReader, DecodesUncompressedFormatsByTheirMasks) {
  const MaskedCase cases[] = {
      {PixelFormat::A8R8G8B8, 0x41, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
      {PixelFormat::X8R8G8B8, 0x40, 32, {0xFF0000, 0xFF00, 0xFF, 0}},
      {PixelFormat::A8B8G8R8, 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
      {PixelFormat::R8G8B8, 0x40, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
      {PixelFormat::R5G6B5, 0x40, 16, {0xF800, 0x7E0, 0x1F, 0}},
      {PixelFormat::A1R5G5B5, 0x41, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}},
      {PixelFormat::A4R4G4B4, 0x41, 16, {0xF00, 0xF0, 0xF, 0xF000}},
      {PixelFormat::L8, 0x20000, 8, {0xFF, 0, 0, 0}},
      {PixelFormat::A8L8, 0x20001, 16, {0xFF, 0, 0, 0xFF00}},
      {PixelFormat::A8, 0x2, 8, {0, 0, 0, 0xFF}},
  };
  const Image picture = fixtures::TestPicture(5, 3, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << static_cast<std::uint32_t>(c.format));
    // Fields are width, height, pixel flags, FourCC (0 here), bit count and masks.
    DdsSpec spec{5, 3, c.pixelFlags, 0, c.bitCount, {c.masks[0], c.masks[1], c.masks[2], c.masks[3]}};
    Image expected = picture;
    for (std::uint32_t i = 0; i < picture.pixels.size(); ++i) {
      // Rows with an alpha mask add 0x1 to the flags, and the 0x20000 bit marks the luminance
      // rows.
      const std::uint32_t value = Pack(picture.pixels[i], c, (c.pixelFlags & 0x20000) != 0, expected.pixels[i]);
      // Each pixel takes bitCount / 8 bytes, little-endian, so 24-bit pixels take three bytes.
      for (std::uint32_t b = 0; b < c.bitCount / 8; ++b) spec.data.push_back((value >> (8 * b)) & 0xFF);
    }
    const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(spec));
    ASSERT_TRUE(result) << result.reason();
    ExpectSamePixels(result.value().image, expected);
    EXPECT_EQ(result.value().info.format, c.format);
    EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Dds);
  }
}

// One colour block: end colours c0 and c1 (5:6:5) and 16 two-bit indices.
Bytes ColourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
  fixtures::ByteWriter w;
  // Eight bytes: two 16-bit end colours, then 32 bits of 2-bit indices with texel 0 in the lowest
  // bits.
  w.U16(c0).U16(c1).U32(indices);
  return w.bytes();
}

struct BlockCase {
  const char* name;
  std::uint32_t fourCc;
  Bytes block;
  std::uint32_t expected[4];  // texels 0, 1, 2 and 15
};

TEST(DdsReader, DecodesCompressedBlocks) {
  // Red 0xF800 and blue 0x001F; indices of texels 0..3: 0, 1, 2, 3; texel 15: index 3.
  const std::uint32_t indices = 0b11u << 30 | 0b11100100;
  // Alpha is 4 bits a texel, with texel 0 in the low nibble of byte 0; the nibble 8 widens to
  // 0x88, as texel 15 expects.
  Bytes dxt3 = {0x0F, 0xF0, 0, 0, 0, 0, 0, 0x80};  // alpha nibbles of texels 0..3: 15, 0, 0, 15; texel 15: 8
  // a0 = 200 > a1 = 100 selects eight steps: index 2 is (6·200 + 100) / 7 = 185 (0xB9), and index
  // 7 is (200 + 6·100) / 7 = 114 (0x72).
  Bytes dxt5 = {200, 100, 0b10001000, 0, 0, 0, 0, 0b11100000};  // texels 0..2: index 0,1,2; texel 15: 7
  const Bytes colour = ColourBlock(0xF800, 0x001F, indices);
  dxt3.insert(dxt3.end(), colour.begin(), colour.end());
  dxt5.insert(dxt5.end(), colour.begin(), colour.end());
  // With a0 = 10 ≤ a1 = 200, index 2 is (4·10 + 200) / 5 = 48 (0x30), and index 7 gives 255.
  Bytes dxt5Six = {10, 200, 0b10001000, 0, 0, 0, 0, 0b11100000};  // a0 <= a1: six steps, then 0 and 255
  dxt5Six.insert(dxt5Six.end(), colour.begin(), colour.end());
  // With c0 > c1, index 2 is two thirds c0 plus one third c1, giving red 170 (0xAA) and blue 85
  // (0x55). Swapping the ends gives three colours: index 2 is then the midpoint 0x7F, and index 3
  // is transparent black.
  const BlockCase cases[] = {
      {"four-colour",
       FourCc("DXT1"),
       ColourBlock(0xF800, 0x001F, indices),
       {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
      {"three-colour with transparency",
       FourCc("DXT1"),
       ColourBlock(0x001F, 0xF800, indices),
       {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000}},
      {"explicit alpha", FourCc("DXT3"), dxt3, {0xFFFF0000, 0x000000FF, 0x00AA0055, 0x885500AA}},
      {"interpolated alpha", FourCc("DXT5"), dxt5, {0xC8FF0000, 0x640000FF, 0xB9AA0055, 0x725500AA}},
      {"interpolated alpha six steps", FourCc("DXT5"), dxt5Six, {0x0AFF0000, 0xC80000FF, 0x30AA0055, 0xFF5500AA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DdsSpec spec{4, 4, 0x4, c.fourCc};
    spec.data = c.block;
    const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(spec));
    ASSERT_TRUE(result) << result.reason();
    const Image& image = result.value().image;
    EXPECT_EQ(image.pixels[0], c.expected[0]);
    EXPECT_EQ(image.pixels[1], c.expected[1]);
    EXPECT_EQ(image.pixels[2], c.expected[2]);
    EXPECT_EQ(image.pixels[15], c.expected[3]);
  }
}

TEST(DdsReader, PartialBlocksAtTheEdgesAreCropped) {
  // 5 x 6 needs 2 x 2 blocks; each block is one solid colour (all indices 0).
  const std::uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  // 5 × 6 needs ceil(5/4) × ceil(6/4) = 2 × 2 blocks, stored row by row as red, green, blue and
  // white.
  DdsSpec spec{5, 6, 0x4, FourCc("DXT1")};
  for (std::uint16_t c : colours) {
    const Bytes block = ColourBlock(c, 0, 0);
    spec.data.insert(spec.data.end(), block.begin(), block.end());
  }
  const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(spec));
  ASSERT_TRUE(result) << result.reason();
  const Image& image = result.value().image;
  // (3, 3) lies in the first block, (4, 0) the second, (0, 5) the third and (4, 5) the fourth;
  // texels beyond 5 × 6 are cropped.
  EXPECT_EQ(image.At(3, 3), 0xFFFF0000u);
  EXPECT_EQ(image.At(4, 0), 0xFF00FF00u);
  EXPECT_EQ(image.At(0, 5), 0xFF0000FFu);
  EXPECT_EQ(image.At(4, 5), 0xFFFFFFFFu);
}

// The classic header announcing the extension, then the extension: format, dimension, flags, array size, 0.
DdsSpec Extended(std::uint32_t width, std::uint32_t height, std::uint32_t dxgi, std::uint32_t dimension,
                 std::uint32_t miscFlags, const Bytes& pixels) {
  DdsSpec spec{width, height, 0x4, FourCc("DX10")};
  fixtures::ByteWriter w;
  w.U32(dxgi).U32(dimension).U32(miscFlags).U32(1).U32(0).Append(pixels);
  spec.data = w.bytes();
  return spec;
}

TEST(DdsReader, ReadsTheExtendedHeader) {
  struct Case {
    const char* name;
    std::uint32_t dxgi;
    Bytes pixels;
    std::uint32_t first;
    PixelFormat format;
  };
  // Bytes 11 22 33 44 read as B, G, R, A give 0x44332211, and read as R, G, B, A give 0x44112233;
  // the X8 variant forces alpha to 0xFF.
  const Case cases[] = {
      {"B8G8R8A8", 87, {0x11, 0x22, 0x33, 0x44}, 0x44332211, PixelFormat::A8R8G8B8},
      {"R8G8B8A8 sRGB", 29, {0x11, 0x22, 0x33, 0x44}, 0x44112233, PixelFormat::A8B8G8R8},
      {"B8G8R8X8", 88, {0x11, 0x22, 0x33, 0x44}, 0xFF332211, PixelFormat::X8R8G8B8},
      {"BC1", 71, ColourBlock(0xF800, 0x001F, 0), 0xFFFF0000, PixelFormat::Dxt1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(Extended(1, 1, c.dxgi, 3, 0, c.pixels)));
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result.value().image.pixels[0], c.first);
    EXPECT_EQ(result.value().info.format, c.format);
    EXPECT_EQ(result.value().info.resourceType, ImageResourceType::Texture);
  }
  // Misc flag 0x4 turns the same texture into a cube.
  const Result<DecodedImage> cube = DecodeDds(fixtures::MakeDds(Extended(1, 1, 87, 3, 0x4, {1, 2, 3, 4})));
  ASSERT_TRUE(cube) << cube.reason();
  EXPECT_EQ(cube.value().info.resourceType, ImageResourceType::CubeTexture);
  const Result<DecodedImage> modern = DecodeDds(fixtures::MakeDds(Extended(4, 4, 98, 3, 0, Bytes(16, 0))));
  EXPECT_NE(modern.reason().find("unsupported extended format 98"), std::string::npos) << modern.reason();
  // A 2 × 2 four-byte texture gives 16 pixel bytes after the extension; the whole file goes to
  // ExpectEveryPrefixFails.
  ExpectEveryPrefixFails(DecodeDds, fixtures::MakeDds(Extended(2, 2, 87, 3, 0, Bytes(16, 0x5A))));
}

TEST(DdsReader, RecordReportsMipLevelsAndResourceType) {
  struct Case {
    std::uint32_t mipCount, caps2, depth;
    std::uint32_t expectedMips;
    ImageResourceType type;
    std::uint32_t expectedDepth;
  };
  // An 8 × 4 image has at most 4 levels (8×4, 4×2, 2×1, 1×1), so 99 comes back as 4 and 0 as 1.
  const Case cases[] = {
      {0, 0, 0, 1, ImageResourceType::Texture, 1},          {4, 0, 0, 4, ImageResourceType::Texture, 1},
      {99, 0, 0, 4, ImageResourceType::Texture, 1},  // more levels than an 8 x 4 image can have
      {1, 0xFE00, 0, 1, ImageResourceType::CubeTexture, 1}, {1, 0x200000, 3, 1, ImageResourceType::VolumeTexture, 3},
  };
  for (const auto& c : cases) {
    DdsSpec spec{8, 4, 0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, c.mipCount, c.caps2, c.depth};
    // 384 bytes is three 8 × 4 surfaces at 4 bytes a pixel, enough for the three slices of the
    // volume case.
    spec.data.assign(8 * 4 * 4 * 3, 0x7F);
    const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(spec));
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result.value().info.mipLevels, c.expectedMips);
    EXPECT_EQ(result.value().info.resourceType, c.type);
    EXPECT_EQ(result.value().info.depth, c.expectedDepth);
    EXPECT_EQ(result.value().info.width, 8u);
    // With no alpha mask, 0x7F bytes decode to opaque 0xFF7F7F7F.
    EXPECT_EQ(result.value().image.At(7, 3), 0xFF7F7F7Fu);
  }
}

TEST(DdsReader, RejectsUnsupportedAndHostileFilesWithClearErrors) {
  struct Case {
    const char* name;
    DdsSpec spec;
    const char* text;
  };
  // Spec fields run width, height, flags, FourCC and bit count; "missing data" declares a 64 × 64
  // DXT5 image but supplies no blocks.
  const Case cases[] = {
      {"extended header cut off", {4, 4, 0x4, FourCc("DX10")}, "truncated extended (DX10) header"},
      {"unknown code", {4, 4, 0x4, FourCc("ATI2")}, "unsupported compressed format \"ATI2\""},
      {"bump map", {4, 4, 0x80000, 0, 16}, "du/dv"},
      {"no channels", {4, 4, 0, 0, 32}, "no colour"},
      {"odd bit count", {4, 4, 0x40, 0, 12}, "unsupported bit count"},
      {"huge", {70000, 4, 0x40, 0, 32}, "exceeds the limit"},
      {"zero width", {0, 4, 0x40, 0, 32}, "invalid image size"},
      {"missing data", {64, 64, 0x4, FourCc("DXT5")}, "truncated pixel data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<DecodedImage> result = DecodeDds(fixtures::MakeDds(c.spec));
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(c.text), std::string::npos) << result.reason();
  }
  Bytes badSize = fixtures::MakeDds({4, 4, 0x40, 0, 32});
  // Byte 4 begins the header size field after the four-byte magic, and setting it to 100 makes the
  // sizes invalid.
  badSize[4] = 100;
  EXPECT_NE(DecodeDds(badSize).reason().find("invalid header sizes"), std::string::npos);
  // Three bytes are too short even for the magic.
  EXPECT_NE(DecodeDds(Bytes{'D', 'D', 'S'}).reason().find("not a DDS file"), std::string::npos);
}

TEST(DdsReader, EveryTruncationFailsCleanly) {
  DdsSpec compressed{8, 8, 0x4, FourCc("DXT5")};
  // 8 × 8 DXT5 is 2 × 2 blocks of 16 bytes, 64 in all, and the plain 3 × 3 image at 4 bytes a
  // pixel takes 36.
  compressed.data.assign(64, 0x5A);
  DdsSpec plain{3, 3, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  plain.data.assign(36, 0xA5);
  ExpectEveryPrefixFails(DecodeDds, fixtures::MakeDds(compressed));
  ExpectEveryPrefixFails(DecodeDds, fixtures::MakeDds(plain));
}

}  // namespace
}  // namespace platform
