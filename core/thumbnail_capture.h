// Sampling the document thumbnail from the back buffer's pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The back buffer as the device stores it: 4 bytes a pixel, rows top first, `pitch` bytes apart.
struct BackBufferPixels {
  std::span<const std::byte> bits;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
};

// Lends the current back buffer for the length of one call; implemented by whoever owns the device.
class BackBufferSource {
 public:
  virtual ~BackBufferSource() = default;
  // Locks the back buffer, calls `use` with its pixels and unlocks it; false when there is none to lend.
  virtual bool ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) = 0;
};

inline constexpr uint16_t kThumbnailSize = 96;

// A kThumbnailSize square of 4-byte pixels: rows spread over the full height, columns over the central
// three quarters of the width, nearest pixel. All zeros when the pixels do not describe a 4-byte image.
std::vector<std::byte> CaptureThumbnail(const BackBufferPixels& source);
// The thumbnail of the back buffer the source lends, or all zeros when it lends none.
std::vector<std::byte> CaptureThumbnailFrom(BackBufferSource& source);
