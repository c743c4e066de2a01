// Reading a chunk and its descendants, every header checked against the bytes that contain it.
#include "platform/chunks/chunk_reader.h"

#include <algorithm>

#include "platform/chunks/stream_item.h"
#include "platform/files/archive_error.h"
#include "platform/files/file_window.h"
#include "platform/files/little_endian.h"

namespace {

constexpr uint32_t kHeaderSize = 16;
// Deeper nesting than any document has; a damaged file cannot drive the reader's recursion further.
constexpr int kMaxDepth = 64;

// Reads the chunk whose header was just read, the file standing after that header. One that claims more
// than `limit` is cut short by the end of the file (only the outermost can be otherwise: children are
// checked against their parent first) and is read as far as the file goes; `inCut` says that its parent
// already was, so the one cut is reported once.
bool ReadChunkBody(StreamItem& item, const ChunkHeaderReader& header, File& file, uint64_t limit, bool inCut, int depth,
                   ChunkReadLog& log);

// Reading stops at the first damage found among the children: what was read before it is kept, nothing
// after it is read. (A cut reported for the parent is read up to.)
void ReadChildrenAt(StreamItem& item, File& file, uint64_t chunk_end, bool cut, int depth, ChunkReadLog& log) {
  const size_t known = log.entries().size();
  for (uint64_t position = file.Tell(); position < chunk_end && log.entries().size() == known; position = file.Tell()) {
    // A header the end of the file cuts through is part of the one cut already reported.
    if (cut && chunk_end - position < kHeaderSize) return;
    const auto child = ChunkHeaderReader::Read(file, chunk_end, log);
    if (!child) return;
    if (child->ChunkEnd() > chunk_end && !cut) {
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
      ReadChunkBody(*created, *child, file, chunk_end, cut, depth + 1, log);
    file.Seek(std::min(child->ChunkEnd(), chunk_end));
  }
}

bool ReadChunkBody(StreamItem& item, const ChunkHeaderReader& header, File& file, uint64_t limit, bool inCut, int depth,
                   ChunkReadLog& log) {
  uint64_t chunk_end = header.ChunkEnd();
  const bool cut = chunk_end > limit;
  if (cut) {
    if (!inCut)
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
    // A body the cut runs through is part of the one cut already reported.
    if (!(cut && header.BodyEnd() > limit)) log.Add(header.tag, header.start, std::string("body: ") + error.what());
    body_read = false;
  }
  if (body_read) {
    file.Seek(body_end);
    ReadChildrenAt(item, file, chunk_end, cut, depth, log);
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
  return ReadChunkBody(item, *header, file, limit, false, 0, log);
}

void StreamItem::ReadChildren(StreamItem& item, File& file, uint64_t chunk_end, ChunkReadLog& log) {
  ReadChildrenAt(item, file, std::min(chunk_end, file.Length()), false, 0, log);
}
