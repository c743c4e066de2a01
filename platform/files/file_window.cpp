// A read-only view of a File that ends at a fixed position.
#include "platform/files/file_window.h"

#include <algorithm>

#include "platform/files/archive_error.h"

size_t FileWindow::Read(std::span<std::byte> data) {
  const uint64_t position = file_.Tell();
  if (position >= end_) return 0;
  // Clamps the request to the bytes left before `end_`: with end 100 at position 96, a 10-byte
  // read gets 4.
  const size_t count = static_cast<size_t>(std::min<uint64_t>(data.size(), end_ - position));
  return file_.Read(data.first(count));
}

std::span<const std::byte> FileWindow::Borrow(size_t count) {
  const uint64_t position = file_.Tell();
  if (position >= end_) return {};
  // Same clamp; the wrapped file decides whether it can lend memory, and an empty view means read
  // instead.
  return file_.Borrow(static_cast<size_t>(std::min<uint64_t>(count, end_ - position)));
}

void FileWindow::Write(std::span<const std::byte>) {
  throw ArchiveError(ArchiveError::Kind::Io, "write to a read-only chunk body");
}
