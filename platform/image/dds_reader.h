// Reads DirectDraw surface files: uncompressed formats described by bit masks and DXT1 to DXT5, with the
// classic header or the extended one (for its formats of the same kinds).
// Only the top mip level (of the first face or slice) is decoded; the record reports the whole file.
#pragma once

#include <cstdint>
#include <span>

#include "platform/image/image.h"

namespace platform {

Result<DecodedImage> DecodeDds(std::span<const std::uint8_t> bytes);

}  // namespace platform
