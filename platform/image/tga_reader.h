// Reads Truevision TGA files: colour-mapped, true-colour and grey, plain or run-length encoded.
#pragma once

#include <cstdint>
#include <span>

#include "platform/image/image.h"

namespace platform {

Result<DecodedImage> DecodeTga(std::span<const std::uint8_t> bytes);

}  // namespace platform
