// Writing a picture as a PNG file, all or nothing: a failed write leaves no file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/status.h"
#include "thumbnail/document/image_scaling.h"

namespace thumbnail {

// Writes `pixels` (4 bytes a pixel: blue, green, red, unused; rows top first) as an 8-bit RGB PNG.
// The file appears under `path` only when it was written whole.
Status WritePngFile(const std::filesystem::path& path, std::span<const std::uint8_t> pixels, PictureSize size);

}  // namespace thumbnail
