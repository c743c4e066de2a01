// Reads JPEG files through libjpeg; errors come back as text, never as an exit.
#pragma once

#include <cstdint>
#include <span>

#include "platform/image/image.h"

namespace platform {

Result<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace platform
