// Reading the stored thumbnail's body, bounded by the chunk it sits in.
#include "thumbnail/document/image_record.h"

#include <array>
#include <string>

namespace thumbnail {

Status ReadImageRecord(const ChunkReader& reader, const Chunk& chunk, ImageRecord& record) {
  std::array<std::uint8_t, 4> size{};
  if (Status status = reader.ReadBody(chunk, 0, size); !status) return status;
  const std::uint16_t width = LoadLittleEndian16(std::span<const std::uint8_t>(size).subspan<0, 2>());
  const std::uint16_t height = LoadLittleEndian16(std::span<const std::uint8_t>(size).subspan<2, 2>());
  // The size header was read first, and ReadBody fails when the body is shorter than four bytes,
  // so the subtraction below cannot wrap. Two 16-bit sides times 4 cannot overflow 64 bits.
  const std::uint64_t pixelBytes = std::uint64_t{width} * height * 4;
  // This check comes before the allocation, so the vector is bounded by the body. For example, 96
  // x 96 needs 36864 pixel bytes and so a body of at least 36868.
  if (pixelBytes > chunk.BodySize() - size.size()) {
    return Status::Error("thumbnail at offset " + std::to_string(chunk.start) + ": " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels do not fit its body of " + std::to_string(chunk.BodySize()) +
                         " bytes");
  }
  std::vector<std::uint8_t> pixels(pixelBytes);
  if (Status status = reader.ReadBody(chunk, size.size(), pixels); !status) return status;
  record.width = width;
  record.height = height;
  record.pixels = std::move(pixels);
  return Status::Ok();
}

}  // namespace thumbnail
