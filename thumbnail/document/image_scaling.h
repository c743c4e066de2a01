// Resampling of 4-byte-per-pixel pictures for thumbnails of any requested size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace thumbnail {

struct PictureSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size with the same proportions whose longer side is `side`; the shorter side is at least 1.
PictureSize FitWithin(PictureSize size, int side);

// Resamples `pixels` (from.width * from.height pixels of 4 bytes, rows top first) to `to` with a
// Mitchell-Netravali cubic (B = C = 1/3), widened when shrinking so that every source pixel
// counts; each of the 4 channels is filtered alike.
std::vector<std::uint8_t> ScaleImage(std::span<const std::uint8_t> pixels, PictureSize from, PictureSize to);

}  // namespace thumbnail
