// The library's own reader of the document chunk tree: headers checked, children walked, bodies read.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/status.h"
#include "thumbnail/document/byte_source.h"

namespace thumbnail {

inline constexpr std::uint32_t kChunkHeaderSize = 16;

// One chunk located in the document: header fields plus absolute positions.
struct Chunk {
  std::uint32_t tag1 = 0;
  std::uint32_t tag2 = 0;
  std::uint64_t start = 0;
  std::uint64_t bodyEnd = 0;  // start + body length
  std::uint64_t end = 0;      // start + total length, or the end of the bytes when cut short
  bool cutShort = false;      // the total length ran past the bytes (only a root read by ReadRoot)

  std::uint64_t BodySize() const { return bodyEnd - start - kChunkHeaderSize; }
};

class ChunkReader {
 public:
  enum class Walk { Continue, Stop };

  explicit ChunkReader(const ByteSource& source) : source_(source) {}

  // The chunk starting at `start`, which must lie wholly before `limit`: body length at least the
  // header, total length at least the body length.
  Status ReadChunk(std::uint64_t start, std::uint64_t limit, Chunk& chunk) const;
  // The document's root at offset 0 of `size` bytes, checked as above except that a total length past
  // the end is a document cut short: the chunk then ends with the bytes, so what lies before the damage
  // can still be read, as the program reads it.
  Status ReadRoot(std::uint64_t size, Chunk& chunk) const;

  // Each direct child of `parent` in order, until `visit` says stop. A child whose lengths are
  // damaged ends the walk with an error naming its offset; grandchildren are skipped whole.
  Status ForEachChild(const Chunk& parent, const std::function<Walk(const Chunk&)>& visit) const;

  // Fills `out` from the chunk's body, starting `offset` bytes into it; an error when the body is shorter.
  Status ReadBody(const Chunk& chunk, std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  enum class Overrun { Refused, CutShort };
  Status ReadChunkWithin(std::uint64_t start, std::uint64_t limit, Overrun overrun, Chunk& chunk) const;

  const ByteSource& source_;
};

// The 32-bit little-endian word at `bytes`.
std::uint32_t LoadLittleEndian32(std::span<const std::uint8_t, 4> bytes);
std::uint16_t LoadLittleEndian16(std::span<const std::uint8_t, 2> bytes);

}  // namespace thumbnail
