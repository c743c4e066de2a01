// A colour of four float components and its conversions to and from packed 32-bit values.
#pragma once

#include <cstdint>

// Components c0..c3 in storage order. Packing puts c0 into the top byte; unpacking reads the bytes in a
// different order (see FromPacked), and callers rely on each order as it is.
struct Colour {
  float c0 = 0, c1 = 0, c2 = 0, c3 = 0;

  // c0 from bits 24..31, c1 from 0..7, c2 from 8..15, c3 from 16..23, each divided by 255.
  static Colour FromPacked(uint32_t packed);
  // Each component times 255, truncated, clamped to 0..255 (NaN counts as 0); c0 into bits 24..31, c1 into
  // 16..23, c2 into 8..15, c3 into 0..7.
  uint32_t ToPacked() const;
  // (c3, c0, c1, c2).
  Colour Swizzle() const { return {c3, c0, c1, c2}; }
  // (c1, c2, c3, c0): undoes Swizzle.
  Colour Reorder() const { return {c1, c2, c3, c0}; }
  static Colour Add(const Colour& a, const Colour& b) { return {a.c0 + b.c0, a.c1 + b.c1, a.c2 + b.c2, a.c3 + b.c3}; }
  static Colour Scaled(float s, const Colour& c) { return {s * c.c0, s * c.c1, s * c.c2, s * c.c3}; }

  bool operator==(const Colour&) const = default;
};
