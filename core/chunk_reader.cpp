// Reading a chunk and its descendants, every header checked against the bytes that contain it.
#include "core/chunk_reader.h"

#include <algorithm>

#include "core/archive_error.h"
#include "core/file_window.h"
#include "core/little_endian.h"
#include "core/stream_item.h"

namespace {

constexpr uint32_t kHeaderSize = 16;
// Deeper nesting than any document has; a damaged file cannot drive the reader's recursion further.
constexpr int kMaxDepth = 64;

// Reads the chunk whose header was just read, the file standing after that header. One that claims more
// than `limit` (only the outermost can: children are checked against their parent first) is a document
// cut short and keeps what lies before the cut.
bool ReadChunkBody(StreamItem& item, const ChunkHeaderReader& header, File& file, uint64_t limit, int depth,
                   ChunkReadLog& log);

void ReadChildrenAt(StreamItem& item, File& file, uint64_t chunk_end, int depth, ChunkReadLog& log) {
  for (uint64_t position = file.Tell(); position < chunk_end; position = file.Tell()) {
    const auto child = ChunkHeaderReader::Read(file, chunk_end, log);
    if (!child) return;
    if (child->ChunkEnd() > chunk_end) {
      log.Add(child->tag, position,
              "total length " + std::to_string(child->total_length) + " reaches " +
                  std::to_string(child->ChunkEnd() - chunk_end) + " bytes past its parent's end");
      return;
    }
    if (depth >= kMaxDepth) {
      log.Add(child->tag, position, "nested more than " + std::to_string(kMaxDepth) + " chunks deep");
      return;
    }
    if (StreamItem* created = item.CreateChild(child->tag, child->tag2))
      ReadChunkBody(*created, *child, file, child->ChunkEnd(), depth + 1, log);
    file.Seek(child->ChunkEnd());
  }
}

bool ReadChunkBody(StreamItem& item, const ChunkHeaderReader& header, File& file, uint64_t limit, int depth,
                   ChunkReadLog& log) {
  uint64_t chunk_end = header.ChunkEnd();
  if (chunk_end > limit) {
    log.Add(header.tag, header.start,
            "cut short: " + std::to_string(chunk_end - limit) + " of " + std::to_string(header.total_length) +
                " bytes are missing");
    chunk_end = limit;
  }
  const uint64_t body_end = std::min(header.BodyEnd(), chunk_end);
  bool body_read = true;
  try {
    FileWindow body(file, body_end);
    item.Load(body);
  } catch (const ArchiveError& error) {
    log.Add(header.tag, header.start, std::string("body: ") + error.what());
    body_read = false;
  }
  if (body_read) {
    file.Seek(body_end);
    ReadChildrenAt(item, file, chunk_end, depth, log);
  }
  file.Seek(chunk_end);
  return item.FinishLoad();
}

}  // namespace

std::string ChunkDamage::Describe() const {
  return "chunk " + FormatTypeTag(tag) + " at offset " + std::to_string(offset) + ": " + reason;
}

void ChunkReadLog::Add(uint32_t tag, uint64_t offset, std::string reason) {
  entries_.push_back({tag, offset, std::move(reason)});
}

std::string ChunkReadLog::Summary() const {
  std::string text;
  for (const ChunkDamage& entry : entries_) text += entry.Describe() + "\n";
  return text;
}

std::optional<ChunkHeaderReader> ChunkHeaderReader::Read(File& file, uint64_t limit, ChunkReadLog& log) {
  ChunkHeaderReader header;
  header.start = file.Tell();
  const uint64_t available = limit > header.start ? limit - header.start : 0;
  std::byte read[kHeaderSize];
  const std::byte* bytes = read;
  size_t got = 0;
  if (available >= kHeaderSize) {
    // A file in memory lends the header where it lies; elsewhere, or at the end, it is read.
    const std::span<const std::byte> lent = file.Borrow(kHeaderSize);
    if (lent.size() == kHeaderSize) {
      bytes = lent.data();
      got = kHeaderSize;
    } else {
      std::ranges::copy(lent, read);
      got = lent.size() + file.Read(std::span(read + lent.size(), kHeaderSize - lent.size()));
    }
  } else {
    got = file.Read(std::span(read, available));
  }
  if (got < kHeaderSize) {
    log.Add(got >= 4 ? LoadLittleEndian<uint32_t>(bytes) : 0, header.start,
            "header cut short: " + std::to_string(got) + " of 16 bytes");
    return std::nullopt;
  }
  header.tag = LoadLittleEndian<uint32_t>(bytes);
  header.tag2 = LoadLittleEndian<uint32_t>(bytes + 4);
  header.total_length = LoadLittleEndian<uint32_t>(bytes + 8);
  header.body_length = LoadLittleEndian<uint32_t>(bytes + 12);
  if (header.body_length < kHeaderSize || header.body_length > header.total_length) {
    log.Add(header.tag, header.start,
            "body length " + std::to_string(header.body_length) + " is not between 16 and the total length " +
                std::to_string(header.total_length));
    return std::nullopt;
  }
  return header;
}

bool StreamItem::ReadChunk(StreamItem& item, File& file, ChunkReadLog& log) {
  const uint64_t limit = file.Length();
  const auto header = ChunkHeaderReader::Read(file, limit, log);
  if (!header) return false;
  return ReadChunkBody(item, *header, file, limit, 0, log);
}

void StreamItem::ReadChildren(StreamItem& item, File& file, uint64_t chunk_end, ChunkReadLog& log) {
  ReadChildrenAt(item, file, std::min(chunk_end, file.Length()), 0, log);
}
