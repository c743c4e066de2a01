// Turning a stored thumbnail into the picture handed to the caller.
#include "thumbnail/document/thumbnail_bitmap.h"

namespace thumbnail {

PixelBitmap::PixelBitmap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

void MakeOpaque(std::vector<std::uint8_t>& pixels) {
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 0xFF;
}

// A null record, or one whose sides or pixel count differ from 96 x 96 (36864 bytes), gets the
// default picture. Nothing is scaled here.
std::vector<std::uint8_t> ThumbnailPixels(const ImageRecord* record) {
  if (!record || record->width != kThumbnailSide || record->height != kThumbnailSide ||
      record->pixels.size() != std::size_t{kThumbnailSide} * kThumbnailSide * 4) {
    return DefaultThumbnailPixels();
  }
  // The pixels are copied so the record stays as read; only the copy's fourth bytes are made
  // opaque.
  std::vector<std::uint8_t> pixels = record->pixels;
  MakeOpaque(pixels);
  return pixels;
}

}  // namespace thumbnail
