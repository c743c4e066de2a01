// A File that collects writes in a window of memory before they reach the file under it.
#include "core/write_behind_file.h"

#include <algorithm>
#include <cstring>

WriteBehindFile::WriteBehindFile(File& file) : file_(file), window_start_(file.Tell()), position_(file.Tell()) {
  window_.reserve(kWindowSize);
}

uint64_t WriteBehindFile::Length() const { return std::max(file_.Length(), window_start_ + window_.size()); }

void WriteBehindFile::Flush() {
  if (!window_.empty()) {
    file_.Seek(window_start_);
    file_.Write(window_);
    window_.clear();
  }
  window_start_ = position_;
}

size_t WriteBehindFile::Read(std::span<std::byte> data) {
  Flush();
  file_.Seek(position_);
  const size_t count = file_.Read(data);
  position_ += count;
  window_start_ = position_;
  return count;
}

void WriteBehindFile::Write(std::span<const std::byte> data) {
  if (data.empty()) return;
  // Inside the window or just after it, and the window still holds the result.
  const bool joins = position_ >= window_start_ && position_ - window_start_ <= window_.size() &&
                     position_ - window_start_ + data.size() <= kWindowSize;
  if (!joins) {
    Flush();
    if (data.size() >= kWindowSize) {
      file_.Seek(position_);
      file_.Write(data);
      position_ += data.size();
      window_start_ = position_;
      return;
    }
  }
  // What overlaps the window is overwritten, the rest appended: no byte is zeroed first.
  const size_t at = static_cast<size_t>(position_ - window_start_);
  const size_t overlap = std::min(data.size(), window_.size() - at);
  if (overlap) std::memcpy(window_.data() + at, data.data(), overlap);
  window_.insert(window_.end(), data.begin() + static_cast<std::ptrdiff_t>(overlap), data.end());
  position_ += data.size();
}
