// Writes one chunk header and back-patches its lengths when the chunk's writing ends.
#include "platform/chunks/chunk_writer.h"

#include "platform/chunks/stream_item.h"
#include "platform/files/archive_error.h"
#include "platform/files/little_endian.h"

ChunkHeaderWriter::ChunkHeaderWriter(File& file, const StreamItem& item) : file_(file), item_(item) {
  start_ = file_.Tell();
  totalLengthField_ = start_ + 8;
  std::byte header[16] = {};
  StoreLittleEndian(item_.GetTypeTag(), header);
  StoreLittleEndian(item_.GetTypeTag2(), header + 4);
  file_.Write(header);
}

ChunkHeaderWriter::~ChunkHeaderWriter() {
  if (finished_) return;
  try {
    PatchLengths();
  } catch (const ArchiveError&) {
    // Already unwinding from the error that abandoned the chunk; that one is reported.
  }
}

void ChunkHeaderWriter::MarkBodyEnd() {
  bodyEnd_ = file_.Tell();
  bodyMarked_ = true;
}

void ChunkHeaderWriter::Finish() {
  finished_ = true;
  PatchLengths();
}

void ChunkHeaderWriter::PatchLengths() {
  end_ = file_.Tell();
  if (!bodyMarked_) bodyEnd_ = end_;
  const uint64_t total = end_ - start_;
  const uint64_t body = bodyEnd_ - start_;
  if (total > UINT32_MAX) {
    throw ArchiveError(ArchiveError::Kind::BadFormat, "chunk " + FormatTypeTag(item_.GetTypeTag()) + " is " +
                                                          std::to_string(total) + " bytes, more than 4 GiB");
  }
  // The body-length field follows the total-length field, so one write patches both.
  std::byte lengths[8];
  StoreLittleEndian(static_cast<uint32_t>(total), lengths);
  StoreLittleEndian(static_cast<uint32_t>(body), lengths + 4);
  file_.Seek(totalLengthField_);
  file_.Write(lengths);
  file_.Seek(end_);
}
