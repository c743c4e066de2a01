// Bilinear reads of a displacement map's first byte.
#include "modelling/surfaces/map_sampler.h"

#include <algorithm>
#include <cmath>

namespace {

// The column (or row) at coordinate c of a map `size` texels wide and the fraction towards the next.
void Locate(float c, uint32_t size, uint32_t& index, float& fraction) {
  // Scales c by the map size and clamps it to the last texel. For example, size 256 and c 0.5 give
  // s 128.0, which is index 128 with fraction 0. c 1.0 gives 256, which clamps to 255. A
  // non-finite c gives 0.
  const float s =
      std::isfinite(c) ? std::clamp(c * static_cast<float>(size), 0.0f, static_cast<float>(size - 1)) : 0.0f;
  // s is never negative, so this truncation is a floor.
  index = static_cast<uint32_t>(s);
  fraction = s - static_cast<float>(index);
}

}  // namespace

// Any failed check returns with bits_ still null. IsReady then reports false, and the destructor
// unlocks nothing.
MapSampler::MapSampler(platform::Texture& texture) : texture_(texture) {
  platform::SurfaceDesc desc;
  if (texture.GetLevelDesc(0, &desc) != platform::Status::Ok || platform::BytesPerTexel(desc.format) != 4 ||
      desc.width == 0 || desc.height == 0)
    return;
  platform::LockedRect locked;
  if (texture.LockRect(0, &locked, nullptr, platform::Lock::ReadOnly) != platform::Status::Ok) return;
  // The lock succeeded but gave no pointer, so it is released here; the destructor only unlocks
  // when bits_ is set.
  if (!locked.bits) {
    texture.UnlockRect(0);
    return;
  }
  bits_ = static_cast<const uint8_t*>(locked.bits);
  pitch_ = locked.pitch;
  width_ = desc.width;
  height_ = desc.height;
}

MapSampler::~MapSampler() {
  if (bits_) texture_.UnlockRect(0);
}

float MapSampler::Texel(uint32_t x, uint32_t y) const {
  // The pitch is in bytes per row, and each texel is four bytes. Only the texel's first byte is
  // read, scaled to 0–1.
  return bits_[static_cast<std::ptrdiff_t>(pitch_) * y + std::ptrdiff_t{4} * x] * (1.0f / 255.0f);
}

float MapSampler::FirstByte(float u, float v) const {
  uint32_t x = 0, y = 0;
  float fx = 0, fy = 0;
  Locate(u, width_, x, fx);
  Locate(v, height_, y, fy);
  // At the last row or column the neighbour is the texel itself, so the clamped edge is read twice
  // rather than one past the map.
  const uint32_t x1 = std::min(x + 1, width_ - 1), y1 = std::min(y + 1, height_ - 1);
  const float top = Texel(x, y) * (1 - fx) + Texel(x1, y) * fx;
  const float bottom = Texel(x, y1) * (1 - fx) + Texel(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}
