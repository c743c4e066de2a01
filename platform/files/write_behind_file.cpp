// A File that collects writes in a window of memory before they reach the file under it.
#include "platform/files/write_behind_file.h"

#include <algorithm>
#include <cstring>

// The window begins at the wrapped file's position; its buffer is uninitialised, and only the
// first windowUsed_ bytes are written out.
WriteBehindFile::WriteBehindFile(File& file)
    : file_(file),
      window_(std::make_unique_for_overwrite<std::byte[]>(kWindowSize)),
      windowStart_(file.Tell()),
      position_(file.Tell()) {}

// Unflushed window bytes may reach past the wrapped file's end.
uint64_t WriteBehindFile::Length() const { return std::max(file_.Length(), windowStart_ + windowUsed_); }

void WriteBehindFile::Flush() {
  if (windowUsed_ > 0) {
    file_.Seek(windowStart_);
    file_.Write(std::span(window_.get(), windowUsed_));
    windowUsed_ = 0;
  }
  windowStart_ = position_;
}

size_t WriteBehindFile::Read(std::span<std::byte> data) {
  // Flushing first makes written bytes visible to the read; the next window opens after what was
  // read.
  Flush();
  file_.Seek(position_);
  const size_t count = file_.Read(data);
  position_ += count;
  windowStart_ = position_;
  return count;
}

// Sends all but the last kKeptTail bytes and moves that tail to the front, so a patch just behind
// the write position stays in memory.
void WriteBehindFile::Slide() {
  const size_t sent = windowUsed_ - kKeptTail;
  file_.Seek(windowStart_);
  file_.Write(std::span(window_.get(), sent));
  std::memmove(window_.get(), window_.get() + sent, kKeptTail);
  windowStart_ += sent;
  windowUsed_ = kKeptTail;
}

void WriteBehindFile::Write(std::span<const std::byte> data) {
  if (data.empty()) return;
  if (!Joins(data.size()) && position_ == windowStart_ + windowUsed_ && windowUsed_ > kKeptTail) Slide();
  if (!Joins(data.size())) {
    Flush();
    // A write at least the window's size skips the copy and goes to the file directly.
    if (data.size() >= kWindowSize) {
      file_.Seek(position_);
      file_.Write(data);
      position_ += data.size();
      windowStart_ = position_;
      return;
    }
  }
  const size_t at = static_cast<size_t>(position_ - windowStart_);
  std::memcpy(window_.get() + at, data.data(), data.size());
  windowUsed_ = std::max(windowUsed_, at + data.size());
  position_ += data.size();
}
