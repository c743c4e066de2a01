// The interface of every object stored in a document as a chunk: type tag, body and children.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/file.h"

class ChunkReadLog;

// A stored object. The chunk layer asks it for its tags, has it write and read its body (each class opens
// its own Archive on the given File and closes it before returning) and walks its children.
class StreamItem {
 public:
  virtual ~StreamItem() = default;

  virtual uint32_t GetTypeTag() const = 0;
  // Tag word 2; every stored class answers 1.
  virtual uint32_t GetTypeTag2() const { return 1; }
  // Writes the body at the current position; the position afterwards is the exact end of the body.
  virtual void Save(File& file) const = 0;
  // Reads the body from the current position. `file` ends at the body's end, so reading past it throws
  // ArchiveError; readers check stored counts against Archive::Remaining() before they allocate.
  virtual void Load(File& file) = 0;
  // Writes each child with StreamItem::WriteChunk.
  virtual void WriteChildren(File& file) const;
  // Creates and adopts the object that reads a child chunk with these tags, or answers null to skip it.
  virtual StreamItem* CreateChild(uint32_t tag, uint32_t tag2);
  // Called once after the body and all children were read, also after damage was found.
  virtual bool FinishLoad();

  // Writes `item` as one chunk with all its descendants at the current position; leaves the position at
  // the chunk's end. A chunk whose lengths do not fit 32 bits throws ArchiveError.
  static void WriteChunk(const StreamItem& item, File& file);
  // Reads the chunk at the current position into `item` (whose tag the caller has checked with
  // PeekChunkHeader) and answers its FinishLoad(). Damage is recorded in `log`; whatever could be read
  // is kept, and the position is left at the chunk's end (or the end of the file, when it is cut short).
  static bool ReadChunk(StreamItem& item, File& file, ChunkReadLog& log);
  // Reads child chunks from the current position up to `chunk_end`, skipping those `item` does not create.
  static void ReadChildren(StreamItem& item, File& file, uint64_t chunk_end, ChunkReadLog& log);
};

struct ChunkPeek {
  uint32_t tag = 0;
  uint32_t tag2 = 0;
  uint64_t end = 0;  // position + total length
};

// Reads the two tag words and the total length at the current position and seeks back; answers nothing
// when fewer than 12 bytes remain.
std::optional<ChunkPeek> PeekChunkHeader(File& file);

// A tag word as text for messages: "0x23010001".
std::string FormatTypeTag(uint32_t tag);
