// Reading chunk headers against the bytes that contain them, and the record of damage found on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file.h"

// One place where a document could not be read as written.
struct ChunkDamage {
  uint32_t tag = 0;     // tag word 1 of the chunk concerned (0 when not even its tag could be read)
  uint64_t offset = 0;  // position of that chunk's header
  std::string reason;

  // "chunk 0x23010001 at offset 52: ..."
  std::string Describe() const;
};

// Collects the damage found while one document is read; reading stops at the first damage and keeps what
// came before it.
class ChunkReadLog {
 public:
  void Add(uint32_t tag, uint64_t offset, std::string reason);
  bool Damaged() const { return !entries_.empty(); }
  const std::vector<ChunkDamage>& entries() const { return entries_; }
  // Every entry's description, one a line.
  std::string Summary() const;

 private:
  std::vector<ChunkDamage> entries_;
};

// The header of one chunk being read: where it starts and where its body and its children end.
struct ChunkHeaderReader {
  uint64_t start = 0;
  uint32_t tag = 0;
  uint32_t tag2 = 0;
  uint32_t total_length = 0;
  uint32_t body_length = 0;

  uint64_t BodyEnd() const { return start + body_length; }
  uint64_t ChunkEnd() const { return start + total_length; }

  // Reads the 16-byte header at the current position, which must leave 16 bytes before `limit`; answers
  // nothing (and logs why) when the header is cut short or its body length is below 16 or above its
  // total length.
  static std::optional<ChunkHeaderReader> Read(File& file, uint64_t limit, ChunkReadLog& log);
};
