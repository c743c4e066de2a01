// Decoded images in 32-bit A8R8G8B8 pixels, and the record describing the file an image came from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/status.h"

namespace platform {

// Pixel formats in the device's numbering (four-character codes for the compressed ones).
enum class PixelFormat : std::uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  A8B8G8R8 = 32,
  X8B8G8R8 = 33,
  P8 = 41,
  L8 = 50,
  A8L8 = 51,
  A4L4 = 52,
  V8U8 = 60,
  Dxt1 = 0x31545844,  // "DXT1"
  Dxt2 = 0x32545844,
  Dxt3 = 0x33545844,
  Dxt4 = 0x34545844,
  Dxt5 = 0x35545844,
};

enum class ImageResourceType : std::uint32_t {
  Surface = 1,
  Volume = 2,
  Texture = 3,
  VolumeTexture = 4,
  CubeTexture = 5
};

enum class ImageFileFormat : std::uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

// What a file holds, as the texture loader reports it: seven 32-bit values.
struct ImageInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 1;
  std::uint32_t mipLevels = 1;
  PixelFormat format = PixelFormat::Unknown;
  ImageResourceType resourceType = ImageResourceType::Texture;
  ImageFileFormat fileFormat = ImageFileFormat::Bmp;
};

// Pixels as 32-bit values 0xAARRGGBB (in memory the bytes B, G, R, A), top row first, no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t& At(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * width + x]; }
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

// Pixels of `width` x `height` in rows of `pitch` pixels, top row first, 0xAARRGGBB (a locked texture or an Image).
struct PixelView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t pitch = 0;
  std::span<const std::uint32_t> pixels;

  // A non-empty size within the limits, pitch at least the width, and enough pixels for every row.
  bool Valid() const;
};

PixelView ViewOf(const Image& image);

struct DecodedImage {
  Image image;
  ImageInfo info;
};

// Limits every decoder checks before allocating, so a hostile header cannot ask for a huge buffer.
inline constexpr std::uint32_t kMaxImageDimension = 16384;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{16384} * 2048;

// Whether width x height is acceptable, else the reason.
::Status CheckImageSize(std::int64_t width, std::int64_t height);

// An image of the given size with every pixel set to `fill`; the size must have passed CheckImageSize.
Image MakeImage(std::uint32_t width, std::uint32_t height, std::uint32_t fill = 0xFF000000u);

}  // namespace platform
