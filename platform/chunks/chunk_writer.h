// Writes one chunk header and back-patches its lengths when the chunk's writing ends.
#pragma once

#include <cstdint>

#include "platform/files/file.h"

class StreamItem;

// Scoped to the writing of one chunk. The lengths are patched by Finish(), or by the destructor when a
// body or child writer is abandoned by an exception, so no chunk is ever left with zero lengths.
class ChunkHeaderWriter {
 public:
  // Writes the header with both lengths 0 at the current position.
  ChunkHeaderWriter(File& file, const StreamItem& item);
  ~ChunkHeaderWriter();
  ChunkHeaderWriter(const ChunkHeaderWriter&) = delete;
  ChunkHeaderWriter& operator=(const ChunkHeaderWriter&) = delete;

  // Notes the current position as the end of the body.
  void MarkBodyEnd();
  // Writes both lengths and returns to the chunk's end; throws ArchiveError when they do not fit 32 bits.
  void Finish();

 private:
  void PatchLengths();

  File& file_;
  const StreamItem& item_;
  uint64_t start_ = 0;
  uint64_t bodyEnd_ = 0;
  uint64_t end_ = 0;
  uint64_t totalLengthField_ = 0;
  bool bodyMarked_ = false;
  bool finished_ = false;
};
