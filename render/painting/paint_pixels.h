// The locked pixels a painting action works on, the texel rectangle it may touch and the object's
// texture-coordinate box that stroke points are mapped through.
#pragma once

#include <cstddef>
#include <cstdint>

// Level 0 of an A8R8G8B8 texture: each texel's bytes are blue, green, red, alpha; rows `pitch` bytes apart.
struct PaintPixels {
  uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;

  uint8_t* Texel(int x, int y) const {
    return bytes + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 4;
  }
  bool Empty() const { return bytes == nullptr || width <= 0 || height <= 0; }
};

// Byte offsets within a texel.
namespace texel_byte {
inline constexpr int kBlue = 0;
inline constexpr int kGreen = 1;
inline constexpr int kRed = 2;
inline constexpr int kAlpha = 3;
}  // namespace texel_byte

// Texels x0 <= x < x1, y0 <= y < y1.
struct PaintRegion {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  static PaintRegion Whole(const PaintPixels& pixels) { return {0, 0, pixels.width, pixels.height}; }
  bool operator==(const PaintRegion&) const = default;
};

// A stroke point (u, v) lands at (umin + du u, vmin + dv v) of the whole map.
struct RegionBox {
  float umin = 0, vmin = 0, du = 1, dv = 1;
};

// A point in texture coordinates.
struct TexturePoint {
  float u = 0, v = 0;
};

// The red, green and blue bytes a brush lays down.
struct PaintBytes {
  uint8_t red = 0, green = 0, blue = 0;
};
