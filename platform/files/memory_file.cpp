// A File kept in memory.
#include "platform/files/memory_file.h"

#include <algorithm>
#include <cstring>

size_t MemoryFile::Read(std::span<std::byte> data) {
  // Seek never checks, so the position can lie past the end; reading there returns 0.
  if (position_ >= bytes_.size()) return 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(data.size(), bytes_.size() - position_));
  if (count) std::memcpy(data.data(), bytes_.data() + position_, count);
  position_ += count;
  return count;
}

std::span<const std::byte> MemoryFile::Borrow(size_t count) {
  if (position_ >= bytes_.size()) return {};
  const size_t lent = static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - position_));
  // The view points into the vector, so a later Write that grows it can leave the view dangling.
  const std::span<const std::byte> view(bytes_.data() + position_, lent);
  position_ += lent;
  return view;
}

void MemoryFile::Write(std::span<const std::byte> data) {
  const uint64_t end = position_ + data.size();
  if (position_ == bytes_.size()) {
    // Appending, as writers mostly do: the bytes are copied once, not zeroed first.
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  } else {
    // Writing past the end zero-fills the gap: size 10, position 20 and 4 bytes make 24 bytes,
    // with 10 to 19 zero.
    if (end > bytes_.size()) bytes_.resize(static_cast<size_t>(end));
    if (!data.empty()) std::memcpy(bytes_.data() + position_, data.data(), data.size());
  }
  position_ = end;
}
