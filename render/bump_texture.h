// Signed du/dv bump textures derived from the height in a texture's first byte.
#pragma once

#include "platform/gfx/device.h"

// A one-level V8U8 texture of the source's size: per texel, half the height difference of the left and
// right neighbours (du) and of the upper and lower ones (dv), wrapping round the edges. None when the
// source is not 4 bytes a texel or a texture cannot be made or locked.
platform::RefPtr<platform::Texture> CreateBumpTexture(platform::Device& device, platform::Texture& source);
