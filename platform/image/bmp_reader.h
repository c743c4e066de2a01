// Reads Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bit fields, either row order.
#pragma once

#include <cstdint>
#include <span>

#include "platform/image/image.h"

namespace platform {

Result<DecodedImage> DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace platform
