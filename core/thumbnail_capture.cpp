// Sampling the document thumbnail from the back buffer's pixels.
#include "core/thumbnail_capture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kPixelBytes = 4;
constexpr size_t kThumbnailBytes = size_t{kThumbnailSize} * kThumbnailSize * kPixelBytes;

// Rejects zero sizes, a pitch shorter than one row, and bits too short for the last row, which
// starts at pitch*(height-1) and needs width*4 bytes: 640x480 with pitch 2560 needs 2560*479+2560
// = 1,228,800 bytes.
bool Describes4ByteImage(const BackBufferPixels& source) {
  if (source.width == 0 || source.height == 0) return false;
  const uint64_t row_bytes = uint64_t{source.width} * kPixelBytes;
  if (source.pitch < row_bytes) return false;
  return uint64_t{source.pitch} * (source.height - 1) + row_bytes <= source.bits.size();
}

}  // namespace

std::vector<std::byte> CaptureThumbnail(const BackBufferPixels& source) {
  std::vector<std::byte> pixels(kThumbnailBytes);
  // An unusable source still gives a full-size buffer of zeros.
  if (!Describes4ByteImage(source)) return pixels;
  std::byte* out = pixels.data();
  for (uint32_t r = 0; r < kThumbnailSize; ++r) {
    // Row r samples source row r*height/96: for a height of 480, row 95 reads row 475.
    const uint64_t y = std::min<uint64_t>(uint64_t{r} * source.height / kThumbnailSize, source.height - 1);
    for (uint32_t i = 0; i < kThumbnailSize; ++i) {
      // The central three quarters of the width: a square from the usual 4:3 window.
      const double fraction = (i * 0.010416667 - 0.5) * 0.75 + 0.5;
      // 0.010416667 is about 1/96, so i=0 gives 0.125 and i=95 about 0.867; for a width of 640, x
      // runs from 80 to 555.
      const uint64_t x = std::min<uint64_t>(static_cast<uint64_t>(source.width * fraction), source.width - 1);
      std::memcpy(out, source.bits.data() + y * source.pitch + x * kPixelBytes, kPixelBytes);
      out += kPixelBytes;
    }
  }
  return pixels;
}

std::vector<std::byte> CaptureThumbnailFrom(BackBufferSource& source) {
  std::vector<std::byte> pixels;
  source.ReadBackBuffer([&](const BackBufferPixels& lent) { pixels = CaptureThumbnail(lent); });
  // When nothing is lent, the callback never runs and pixels stays empty, so it is filled with
  // zeros here.
  if (pixels.empty()) pixels.assign(kThumbnailBytes, std::byte{0});
  return pixels;
}
