// One colour channel described by a bit mask (BMP bit fields, DDS pixel formats), widened to 8 bits.
#pragma once

#include <bit>
#include <cstdint>

namespace platform {

inline constexpr std::uint32_t PackArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

class ChannelMask {
 public:
  constexpr ChannelMask() = default;
  constexpr explicit ChannelMask(std::uint32_t mask)
      : mask_(mask),
        shift_(mask ? std::countr_zero(mask) : 0),
        max_(mask ? (mask >> std::countr_zero(mask)) : 0),
        bits_(mask ? std::bit_width(mask >> std::countr_zero(mask)) : 0) {}

  constexpr bool Present() const { return mask_ != 0; }
  constexpr int Bits() const { return bits_; }

  // The channel of `pixel` scaled to 0..255 (full-scale values stay full), or `absent` without a mask.
  constexpr std::uint32_t Expand(std::uint32_t pixel, std::uint32_t absent) const {
    if (!mask_) return absent;
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return value >> (bits_ - 8);
    return (value * 255u + max_ / 2) / max_;
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  int bits_ = 0;
};

}  // namespace platform
