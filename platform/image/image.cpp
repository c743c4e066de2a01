// Size checks and construction shared by the image decoders.
#include "platform/image/image.h"

#include <string>

namespace platform {

::Status CheckImageSize(std::int64_t width, std::int64_t height) {
  // The size text is built once, up front, for whichever message is returned.
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // The signed 64-bit parameters let readers pass raw header values, so negative or oversized
  // sizes are caught before any narrowing to 32 bits.
  if (width <= 0 || height <= 0) return ::Status::Error("invalid image size " + size);
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return ::Status::Error("image size " + size + " exceeds the limit of " + std::to_string(kMaxImageDimension) +
                           " pixels a side");
  }
  // Both sides are at most 16384 here, so the 64-bit product cannot overflow. The pixel limit is a
  // quarter of 16384 x 16384, so a size can fail here even though each side passed.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxImagePixels) {
    return ::Status::Error("image size " + size + " exceeds the limit of " + std::to_string(kMaxImagePixels) +
                           " pixels");
  }
  return ::Status::Ok();
}

Image MakeImage(std::uint32_t width, std::uint32_t height, std::uint32_t fill) {
  Image image;
  image.width = width;
  image.height = height;
  // Multiplying in size_t keeps 16384 x 2048 clear of 32-bit overflow.
  image.pixels.assign(std::size_t{width} * height, fill);
  return image;
}

bool PixelView::Valid() const {
  // The last row needs only width pixels, not a full pitch. A width of 8, a pitch of 10 and a
  // height of 3 need 2*10+8 = 28 pixels. height - 1 is evaluated only after height > 0 has been
  // checked.
  return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension && pitch >= width &&
         pixels.size() >= (std::size_t{height} - 1) * pitch + width;
}

// The pitch equals the width because Image rows have no padding.
PixelView ViewOf(const Image& image) { return {image.width, image.height, image.width, image.pixels}; }

}  // namespace platform
