// Writes images as uncompressed Windows bitmaps, 24-bit or 32-bit, bottom row first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/image/image.h"
#include "platform/status.h"

namespace platform {

enum class BmpDepth {
  Bits24,     // blue, green, red; alpha dropped
  Bits32,     // blue, green, red, alpha, without compression
  KeepAlpha,  // 24-bit when every pixel is opaque, else 32-bit, so no alpha is lost
};

// The bytes of the file: a 54-byte header (3780 pixels per metre both ways) then rows padded to 4 bytes.
// Empty when the view is inconsistent (pitch below width, too few pixels, empty size).
std::vector<std::uint8_t> EncodeBmp(const PixelView& view, BmpDepth depth);

// Replaces the file whole (platform/files/replace_file.h), so a failed write never leaves a partial file.
::Status WriteBmpFile(const std::filesystem::path& path, const PixelView& view, BmpDepth depth);

}  // namespace platform
