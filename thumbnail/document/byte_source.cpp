// Reading document bytes at given offsets from memory or from an open file.
#include "thumbnail/document/byte_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace thumbnail {

namespace {

// Checking offset <= size first keeps size - offset from wrapping below zero. Comparing count with
// the remaining bytes avoids computing offset + count, which could overflow. For example, size 10,
// offset 8, count 3 fails because 3 > 2.
bool Fits(std::uint64_t size, std::uint64_t offset, std::uint64_t count) {
  return offset <= size && count <= size - offset;
}

}  // namespace

bool MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!Fits(bytes_.size(), offset, out.size())) return false;
  // The range was checked above, so the copy stays inside the span.
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

Result<std::unique_ptr<FileSource>> FileSource::Open(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // strerror(errno) gives the reason, such as no such file.
  if (!file) return Status::Error(std::strerror(errno));
  struct stat info {};
  // fopen can succeed on a directory, so the regular-file check refuses anything else. It also
  // makes st_size the real byte count.
  const bool measured = fstat(fileno(file), &info) == 0;
  if (!measured || !S_ISREG(info.st_mode)) {
    // The message is built before fclose, since fclose may change errno.
    const Status refused = Status::Error(measured ? "it is not a regular file" : std::strerror(errno));
    std::fclose(file);
    return refused;
  }
  // The size is measured once here. Later reads check against it and do not look at the file
  // again.
  return std::unique_ptr<FileSource>(new FileSource(file, static_cast<std::uint64_t>(info.st_size)));
}

FileSource::~FileSource() { std::fclose(file_); }

bool FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!Fits(size_, offset, out.size())) return false;
  // Every read seeks first, so results never depend on the position left by an earlier read.
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  // A short read, from the file shrinking or an I/O error, gives false.
  return std::fread(out.data(), 1, out.size(), file_) == out.size();
}

}  // namespace thumbnail
