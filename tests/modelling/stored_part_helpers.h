// Writing stored parts to bytes and reading them back, for the round-trip and damage tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/memory_file.h"

namespace stored_part {

inline std::vector<std::byte> ChunkBytes(const StreamItem& item) {
  MemoryFile file;
  StreamItem::WriteChunk(item, file);
  return file.bytes();
}

struct ReadResult {
  ChunkReadLog log;
  uint64_t endPosition = 0;
};

inline ReadResult ReadChunkBytes(StreamItem& item, std::vector<std::byte> bytes) {
  MemoryFile file(std::move(bytes));
  ReadResult result;
  StreamItem::ReadChunk(item, file, result.log);
  result.endPosition = file.Tell();
  return result;
}

inline void PutU32(std::vector<std::byte>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = std::byte(value >> (8 * i));
}

// The chunk's bytes with its body cut to `bodySize` bytes (header lengths patched to match).
inline std::vector<std::byte> WithBodyCut(std::vector<std::byte> chunk, size_t bodySize) {
  chunk.resize(16 + bodySize);
  PutU32(chunk, 8, static_cast<uint32_t>(chunk.size()));
  PutU32(chunk, 12, static_cast<uint32_t>(chunk.size()));
  return chunk;
}

// The chunk with an unknown childless chunk of `payload` bytes appended as its last child.
inline std::vector<std::byte> WithUnknownChild(std::vector<std::byte> chunk, size_t payload) {
  const size_t start = chunk.size();
  chunk.resize(start + 16 + payload, std::byte{0x5A});
  PutU32(chunk, start, 0x7E570001);
  PutU32(chunk, start + 4, 1);
  PutU32(chunk, start + 8, static_cast<uint32_t>(16 + payload));
  PutU32(chunk, start + 12, static_cast<uint32_t>(16 + payload));
  PutU32(chunk, 8, static_cast<uint32_t>(chunk.size()));
  return chunk;
}

}  // namespace stored_part
