// The image record that carries a document's 96 by 96 thumbnail, stored as a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/thumbnail_capture.h"
#include "platform/chunks/stream_item.h"

// Body: 16-bit width, 16-bit height, width * height * 4 bytes of pixels (rows top first, bytes as the
// device stores them). A record is made to be read into, or from a back buffer to be written.
class ImageSerializable : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x66660001;

  ImageSerializable() = default;
  // The thumbnail of the back buffer the source lends now (black when it lends none).
  explicit ImageSerializable(BackBufferSource& source);

  uint32_t GetTypeTag() const override { return kClassId; }
  void Save(File& file) const override;
  // Replaces pixels, width and height; a body too short for its stated size leaves the record unchanged.
  void Load(File& file) override;

  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  const std::vector<std::byte>& pixels() const { return pixels_; }

 private:
  std::vector<std::byte> pixels_;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
};
