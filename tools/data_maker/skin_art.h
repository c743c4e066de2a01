// The interface skin and the default maps, drawn from code.
#pragma once

#include <cstdint>

#include "platform/image/image.h"

namespace data_maker {

inline constexpr uint32_t kSkinSize = 256;
// The 23 interface colours the skin's first row starts with (opaque 0xAARRGGBB).
extern const uint32_t kSkinPalette[23];

// The skin with its coverage in the alpha channel.
platform::Image DrawSkin();

// Sphere maps seen head-on, lit from the upper left and front.
platform::Image DrawBaseLight(uint32_t size);
platform::Image DrawHighlight(uint32_t size);
platform::Image DrawFlat(uint32_t size, uint32_t argb);
// Pencil hatching that tiles.
platform::Image DrawSketch(uint32_t size);

}  // namespace data_maker
