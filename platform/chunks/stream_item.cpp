// The StreamItem defaults and the writing of one chunk with all its descendants.
#include "platform/chunks/stream_item.h"

#include <cstdio>

#include "platform/chunks/chunk_writer.h"
#include "platform/files/little_endian.h"

void StreamItem::WriteChildren(File&) const {}

StreamItem* StreamItem::CreateChild(uint32_t, uint32_t) { return nullptr; }

bool StreamItem::FinishLoad() { return true; }

// Order matters: the header is written first with zero lengths, the body's end is marked between
// Save and WriteChildren, and Finish patches both lengths. If Save or a child throws, the header's
// destructor patches them instead.
void StreamItem::WriteChunk(const StreamItem& item, File& file) {
  ChunkHeaderWriter header(file, item);
  item.Save(file);
  header.MarkBodyEnd();
  item.WriteChildren(file);
  header.Finish();
}

std::optional<ChunkPeek> PeekChunkHeader(File& file) {
  const uint64_t start = file.Tell();
  std::byte bytes[12];
  const size_t got = file.Read(bytes);
  // Seeks back before checking the count, so the position is unchanged whether or not the 12 bytes
  // were there.
  file.Seek(start);
  if (got < sizeof bytes) return std::nullopt;
  return ChunkPeek{LoadLittleEndian<uint32_t>(bytes), LoadLittleEndian<uint32_t>(bytes + 4),
                   start + LoadLittleEndian<uint32_t>(bytes + 8)};
}

std::string FormatTypeTag(uint32_t tag) {
  char text[16];
  // "0x" plus eight hex digits is ten characters, which fits the 16-byte buffer with its
  // terminator.
  std::snprintf(text, sizeof text, "0x%08X", tag);
  return text;
}
