// Writes images as 8-bit RGBA PNG files through libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/image/bmp_writer.h"
#include "platform/status.h"

namespace platform {

// The bytes of the file, or empty when the view is inconsistent or libpng fails.
std::vector<std::uint8_t> EncodePng(const PixelView& view);

::Status WritePngFile(const std::filesystem::path& path, const PixelView& view);

}  // namespace platform
