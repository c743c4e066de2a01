// The 96 by 96 picture handed out for a document: its stored thumbnail, or the default picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/extract_image.h"
#include "thumbnail/document/image_record.h"

namespace thumbnail {

// A bitmap that owns its pixels; Release deletes it.
class PixelBitmap final : public platform::Bitmap {
 public:
  PixelBitmap(int width, int height, std::vector<std::uint8_t> pixels);

  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  const std::uint8_t* Bits() const override { return pixels_.data(); }
  void Release() override { delete this; }

 private:
  ~PixelBitmap() = default;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// The picture shown for documents without a usable thumbnail: 96 x 96, 4 bytes a pixel, opaque.
std::vector<std::uint8_t> DefaultThumbnailPixels();

// The record's pixels when it is exactly 96 x 96, else the default picture; the fourth byte of
// every pixel is made opaque, since the program stores whatever its back buffer held there.
std::vector<std::uint8_t> ThumbnailPixels(const ImageRecord* record);

// Makes the fourth byte of every 4-byte pixel 0xFF.
void MakeOpaque(std::vector<std::uint8_t>& pixels);

}  // namespace thumbnail
