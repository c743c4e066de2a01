// Colour packing and unpacking.
#include "platform/geometry/colour.h"

namespace {

float ByteOf(uint32_t packed, int shift) { return static_cast<float>((packed >> shift) & 0xFF) / 255.0f; }

// Clamped as a float first: converting NaN or a huge value to an integer is undefined.
uint32_t ToByte(float component) {
  const float scaled = component * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint32_t>(scaled);
}

}  // namespace

Colour Colour::FromPacked(uint32_t packed) {
  return {ByteOf(packed, 24), ByteOf(packed, 0), ByteOf(packed, 8), ByteOf(packed, 16)};
}

uint32_t Colour::ToPacked() const { return ToByte(c0) << 24 | ToByte(c1) << 16 | ToByte(c2) << 8 | ToByte(c3); }
