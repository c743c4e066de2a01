// Small image files built byte by byte for the decoder tests and the fuzz seeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace platform::fixtures {

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte building.
class ByteWriter {
 public:
  ByteWriter& U8(std::uint32_t v);
  ByteWriter& U16(std::uint32_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& Append(const Bytes& bytes);
  ByteWriter& Zeros(std::size_t count);
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

// A test picture: w x h pixels whose channels are 0x00, 0x84 or 0xFF (exact through 5-bit channels).
Image TestPicture(std::uint32_t width, std::uint32_t height, bool withAlpha);

// A channel value quantised to `bits` bits and widened back to 8 (the reference for lossy channels).
std::uint32_t Requantise(std::uint32_t value, int bits);

struct BmpSpec {
  BmpSpec() = default;
  BmpSpec(std::int32_t width_, std::int32_t height_, std::uint16_t bitCount_ = 24, std::uint32_t compression_ = 0,
          std::uint32_t infoSize_ = 40)
      : width(width_), height(height_), bitCount(bitCount_), compression(compression_), infoSize(infoSize_) {}

  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top row first
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;         // 12 for the old core header, 40, 108 or 124
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB entries
  std::vector<std::uint32_t> masks;    // red, green, blue (, alpha) for bit fields
  Bytes pixelData;                     // as stored, rows padded
};
Bytes MakeBmp(const BmpSpec& spec);

// Rows of palette indices packed at 1, 4 or 8 bits, padded to 4 bytes, in file order (bottom row first when
// `bottomUp`).
Bytes PackIndexRows(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height, int bits,
                    bool bottomUp);

struct TgaSpec {
  TgaSpec() = default;
  TgaSpec(std::uint8_t imageType_, std::uint8_t pixelDepth_, std::uint8_t alphaBits_ = 0, bool topDown_ = false)
      : imageType(imageType_), pixelDepth(pixelDepth_), alphaBits(alphaBits_), topDown(topDown_) {}

  std::uint8_t imageType = 2;  // 1 mapped, 2 true colour, 3 grey; +8 run-length
  std::uint8_t pixelDepth = 24;
  std::uint8_t alphaBits = 0;
  bool topDown = false;
  bool rightToLeft = false;
  std::uint8_t mapDepth = 24;
  std::uint16_t mapFirst = 0;
  std::vector<std::uint32_t> map;  // 0xAARRGGBB entries for mapped images
  std::string id;
};
// Encodes `image` (for mapped images, each pixel's index into spec.map is its blue byte).
Bytes MakeTga(const TgaSpec& spec, const Image& image);

struct DdsSpec {
  using Masks = std::array<std::uint32_t, 4>;
  DdsSpec() = default;
  DdsSpec(std::uint32_t width_, std::uint32_t height_, std::uint32_t pixelFlags_, std::uint32_t fourCc_,
          std::uint32_t bitCount_ = 32, Masks masks_ = {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
          std::uint32_t mipCount_ = 0, std::uint32_t caps2_ = 0, std::uint32_t depth_ = 0)
      : width(width_),
        height(height_),
        pixelFlags(pixelFlags_),
        fourCc(fourCc_),
        bitCount(bitCount_),
        masks(masks_),
        mipCount(mipCount_),
        caps2(caps2_),
        depth(depth_) {}

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pixelFlags = 0x40;  // RGB
  std::uint32_t fourCc = 0;
  std::uint32_t bitCount = 32;
  Masks masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  std::uint32_t mipCount = 0;  // 0: no mip count flag
  std::uint32_t caps2 = 0;
  std::uint32_t depth = 0;
  Bytes data;
};
Bytes MakeDds(const DdsSpec& spec);

// JPEG through libjpeg: quality 95, optional greyscale and progressive.
Bytes MakeJpeg(const Image& image, bool greyscale, bool progressive);
// A uniform CMYK JPEG whose every pixel stores these four bytes (libjpeg adds the Adobe marker).
Bytes MakeCmykJpeg(std::uint32_t width, std::uint32_t height, const std::array<std::uint8_t, 4>& stored);

struct PngSpec {
  PngSpec(std::uint32_t width_, std::uint32_t height_, int colourType_, int bitDepth_, bool interlaced_ = false,
          std::vector<std::uint32_t> palette_ = {}, Bytes transparency_ = {}, Bytes rows_ = {})
      : width(width_),
        height(height_),
        colourType(colourType_),
        bitDepth(bitDepth_),
        interlaced(interlaced_),
        palette(std::move(palette_)),
        transparency(std::move(transparency_)),
        rows(std::move(rows_)) {}

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = 6;  // libpng colour types
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  Bytes transparency;                  // tRNS bytes as stored
  Bytes rows;                          // packed rows as stored, no filter byte
};
Bytes MakePng(const PngSpec& spec);

}  // namespace platform::fixtures
