// Recognises an image file by its content and decodes it with the matching reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/image/image.h"

namespace platform {

// Files larger than this are refused before reading.
inline constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{512} * 1024 * 1024;

// BMP, DDS, JPEG and PNG are told by their signatures; anything else is tried as TGA, which has none.
Result<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes);

// Reads and decodes a file; errors name the file.
Result<DecodedImage> LoadImageFile(const std::filesystem::path& path);

}  // namespace platform
