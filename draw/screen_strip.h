// Line strips in screen pixels (position with reciprocal w, and colour): the texture-map views' outlines
// and the curves drawn over a map.
#pragma once

#include <span>

#include "platform/gfx/device.h"

struct ScreenVertex {
  float x, y, z, rhw;
  platform::Color colour;
};
static_assert(sizeof(ScreenVertex) == 20);

// One line strip through the vertices, blended by source alpha, with lighting and depth writes off while it
// draws; nothing below two vertices.
void DrawScreenStrip(platform::Device& device, std::span<const ScreenVertex> strip);
