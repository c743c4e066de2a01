// Byte helpers for the storage tests: files from byte lists and the bytes a chunk is written as.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/chunks/stream_item.h"
#include "platform/files/memory_file.h"

namespace chunk_bytes {

inline std::vector<uint8_t> Bytes(const MemoryFile& file) {
  std::vector<uint8_t> out(file.bytes().size());
  std::transform(file.bytes().begin(), file.bytes().end(), out.begin(),
                 [](std::byte b) { return std::to_integer<uint8_t>(b); });
  return out;
}

inline MemoryFile FileOf(const std::vector<uint8_t>& bytes) {
  std::vector<std::byte> data(bytes.size());
  std::transform(bytes.begin(), bytes.end(), data.begin(), [](uint8_t b) { return std::byte{b}; });
  return MemoryFile(std::move(data));
}

// `item` written as one chunk, with its children, into an empty file.
inline std::vector<uint8_t> WrittenChunk(const StreamItem& item) {
  MemoryFile file;
  StreamItem::WriteChunk(item, file);
  return Bytes(file);
}

}  // namespace chunk_bytes
