// The stored thumbnail: width, height and 4-byte pixels (blue, green, red, fourth byte), top row first.
#pragma once

#include <cstdint>
#include <vector>

#include "thumbnail/document/chunk_reader.h"

namespace thumbnail {

// Tag word 1 of the image record chunk.
inline constexpr std::uint32_t kImageRecordTag = 0x66660001;
// The size the program stores.
inline constexpr int kThumbnailSide = 96;

struct ImageRecord {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool Empty() const { return width == 0 || height == 0; }
};

// Reads the record's body (16-bit width, 16-bit height, the pixels). The pixels must fit the
// chunk's body, which is checked before anything is allocated; a longer body is allowed.
Status ReadImageRecord(const ChunkReader& reader, const Chunk& chunk, ImageRecord& record);

}  // namespace thumbnail
