// Reads a displacement map: the first byte of each texel of its top level, mixed bilinearly, through a
// read-only lock held while the sampler lives.
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"

class MapSampler {
 public:
  // Locks the top level when it has 32-bit texels; otherwise the sampler is not ready.
  explicit MapSampler(platform::Texture& texture);
  ~MapSampler();
  MapSampler(const MapSampler&) = delete;
  MapSampler& operator=(const MapSampler&) = delete;

  bool IsReady() const { return bits_ != nullptr; }
  // The value at paint-map coordinates (u, v), 0 to 1. Coordinates are clamped at both ends (NaN counts
  // as 0), so no texel outside the map is read.
  float FirstByte(float u, float v) const;

 private:
  float Texel(uint32_t x, uint32_t y) const;

  platform::Texture& texture_;
  const uint8_t* bits_ = nullptr;
  int32_t pitch_ = 0;
  uint32_t width_ = 0, height_ = 0;
};
