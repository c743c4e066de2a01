// Walking the chunk tree with every length checked, so damaged documents end the walk cleanly.
#include "thumbnail/document/chunk_reader.h"

#include <array>
#include <cstdio>
#include <string>

namespace thumbnail {

namespace {

// Formats a tag in hexadecimal for error messages. 24 characters hold "0x" plus up to 16 digits
// and the terminator.
std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string ChunkAt(std::uint64_t start) { return "chunk at offset " + std::to_string(start); }

}  // namespace

// The byte at the lowest address is least significant: 10 00 00 00 gives 16.
std::uint32_t LoadLittleEndian32(std::span<const std::uint8_t, 4> b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// Same order for two bytes: 60 00 gives 96.
std::uint16_t LoadLittleEndian16(std::span<const std::uint8_t, 2> b) {
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

// A child must lie wholly inside its parent. Any overrun is an error.
Status ChunkReader::ReadChunk(std::uint64_t start, std::uint64_t limit, Chunk& chunk) const {
  return ReadChunkWithin(start, limit, Overrun::Refused, chunk);
}

// The root may claim more than the file holds, as long as its body fits. Its end is then trimmed
// to the file size.
Status ChunkReader::ReadRoot(std::uint64_t size, Chunk& chunk) const {
  return ReadChunkWithin(0, size, Overrun::CutShort, chunk);
}

Status ChunkReader::ReadChunkWithin(std::uint64_t start, std::uint64_t limit, Overrun overrun, Chunk& chunk) const {
  // start > limit is tested first so that limit - start cannot wrap. The header holds tag1 at 0,
  // tag2 at 4, the total length at 8 and the body length at 12, all measured from the chunk's
  // start.
  if (start > limit || limit - start < kChunkHeaderSize) {
    return Status::Error(ChunkAt(start) + ": header runs past the end of its parent");
  }
  std::array<std::uint8_t, kChunkHeaderSize> header{};
  if (!source_.ReadAt(start, header)) return Status::Error(ChunkAt(start) + ": header cannot be read");
  const std::span<const std::uint8_t> bytes(header);
  const std::uint32_t totalLength = LoadLittleEndian32(bytes.subspan<8, 4>());
  const std::uint32_t bodyLength = LoadLittleEndian32(bytes.subspan<12, 4>());
  chunk.tag1 = LoadLittleEndian32(bytes.subspan<0, 4>());
  chunk.tag2 = LoadLittleEndian32(bytes.subspan<4, 4>());
  const std::string where = ChunkAt(start) + " (tag " + Hex(chunk.tag1) + ")";
  // The body length counts the header. Anything below 16 would put bodyEnd before the body begins.
  if (bodyLength < kChunkHeaderSize) {
    return Status::Error(where + ": body length " + std::to_string(bodyLength) + " is shorter than its header");
  }
  // The total covers the body and all children, so it can never be smaller than the body.
  if (totalLength < bodyLength) {
    return Status::Error(where + ": total length " + std::to_string(totalLength) + " is shorter than its body " +
                         std::to_string(bodyLength));
  }
  // Comparing with limit - start instead of computing start + totalLength avoids overflow. A total
  // of 0xFFFFFFF0 is simply larger than the bytes available.
  const bool cutShort = totalLength > limit - start;
  // A cut-short chunk is accepted only for the root, and only when its header and body are still
  // whole.
  if (cutShort && (overrun == Overrun::Refused || bodyLength > limit - start)) {
    return Status::Error(where + ": total length " + std::to_string(totalLength) + " runs past " +
                         std::to_string(limit - start) + " available bytes");
  }
  chunk.start = start;
  chunk.bodyEnd = start + bodyLength;
  // For a cut-short root the end is the limit, so the child walk stops at the file's end.
  chunk.end = cutShort ? limit : start + totalLength;
  chunk.cutShort = cutShort;
  return Status::Ok();
}

// Children follow the parent's body. The first error from any child ends the walk with that
// status. A visitor returning Stop ends it with Ok.
Status ChunkReader::ForEachChild(const Chunk& parent, const std::function<Walk(const Chunk&)>& visit) const {
  // Every child is at least a header long, so each step moves forward and the walk ends.
  std::uint64_t position = parent.bodyEnd;
  while (position < parent.end) {
    Chunk child;
    if (Status status = ReadChunk(position, parent.end, child); !status) return status;
    if (visit(child) == Walk::Stop) break;
    // The next child starts at this child's end, which skips its body and all of its descendants.
    position = child.end;
  }
  return Status::Ok();
}

// `offset` counts from the first byte after the header.
Status ChunkReader::ReadBody(const Chunk& chunk, std::uint64_t offset, std::span<std::uint8_t> out) const {
  const std::uint64_t size = chunk.BodySize();
  // Written as offset > size and then a comparison against size - offset, so neither step can
  // overflow. Asking for 4 bytes at offset 8 of a 10-byte body fails.
  if (offset > size || out.size() > size - offset) {
    return Status::Error(ChunkAt(chunk.start) + " (tag " + Hex(chunk.tag1) + "): body of " + std::to_string(size) +
                         " bytes is too short");
  }
  if (!source_.ReadAt(chunk.start + kChunkHeaderSize + offset, out)) {
    return Status::Error(ChunkAt(chunk.start) + ": body cannot be read");
  }
  return Status::Ok();
}

}  // namespace thumbnail
