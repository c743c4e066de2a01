// The raytracer's own image: 32-bit texels, row after row, that only the render job's thread writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

struct RenderImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> texels;

  RenderImage() = default;
  RenderImage(int w, int h) : width(w), height(h), texels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

  uint32_t& At(int x, int y) { return texels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  // Rows first .. end - 1.
  std::span<const uint32_t> Rows(int first, int end) const {
    return std::span(texels).subspan(static_cast<size_t>(first) * static_cast<size_t>(width),
                                     static_cast<size_t>(end - first) * static_cast<size_t>(width));
  }
};

// A grey level, clamped to 0..255, in all four bytes of a texel.
inline uint32_t GreyTexel(int level) { return static_cast<uint32_t>(std::clamp(level, 0, 255)) * 0x01010101u; }
// The green byte, which the adaptive rule reads.
inline uint8_t Green(uint32_t texel) { return static_cast<uint8_t>(texel >> 8); }
