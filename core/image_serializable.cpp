// The image record that carries a document's thumbnail.
#include "core/image_serializable.h"

#include "core/thumbnail_capture.h"
#include "platform/chunks/archive.h"

// The pixels come from the source's back buffer. Both sides are set to `kThumbnailSize`, not to
// any size read back from the capture.
ImageSerializable::ImageSerializable(BackBufferSource& source)
    : pixels_(CaptureThumbnailFrom(source)), width_(kThumbnailSize), height_(kThumbnailSize) {}

void ImageSerializable::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU16(width_);
  ar.WriteU16(height_);
  ar.WriteBytes(pixels_);
  ar.Close();
}

void ImageSerializable::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  const uint16_t width = ar.ReadU16();
  const uint16_t height = ar.ReadU16();
  // The product is taken in 64 bits and checked before any allocation: 96 by 96 needs 36864 bytes.
  // The members are assigned only after every read, so if a step throws, the record keeps its old
  // contents.
  ar.ExpectAvailable(uint64_t{width} * height, 4, "thumbnail pixels");
  std::vector<std::byte> pixels(size_t{width} * height * 4);
  ar.ReadBytes(pixels);
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}
