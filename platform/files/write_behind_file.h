// A File that collects writes in a window of memory before they reach the file under it, so a writer
// that goes back to patch what it wrote a little earlier (chunk lengths) patches memory, not the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files/file.h"

// Writes and seeks within the window cost no call on the file beneath. An append that overflows the
// window sends all but its last kKeptTail bytes on, so the headers of the chunks being written stay
// patchable in memory; any other write elsewhere first sends the window on. Reads send it on too, then
// read through. Flush() must be called before the file beneath
// is closed: the destructor does not write, as it could not report a failure.
class WriteBehindFile : public File {
 public:
  static constexpr size_t kWindowSize = size_t{1} << 18;
  static constexpr size_t kKeptTail = size_t{1} << 14;

  explicit WriteBehindFile(File& file);

  uint64_t Tell() const override { return position_; }
  void Seek(uint64_t position) override { position_ = position; }
  size_t Read(std::span<std::byte> data) override;
  void Write(std::span<const std::byte> data) override;
  uint64_t Length() const override;
  // Writes the window to the file beneath; throws ArchiveError (Kind::Io) as its writes do.
  void Flush();

 private:
  // Sends on all but the window's last kKeptTail bytes and moves those to its front.
  void Slide();
  // Inside the window or just after it, and the window still holds the result.
  bool Joins(size_t size) const {
    return position_ >= windowStart_ && position_ - windowStart_ <= windowUsed_ &&
           position_ - windowStart_ + size <= kWindowSize;
  }

  File& file_;
  // The bytes from windowStart_ on, not yet written beneath; windowUsed_ of them are written.
  std::unique_ptr<std::byte[]> window_;
  size_t windowUsed_ = 0;
  uint64_t windowStart_ = 0;
  uint64_t position_ = 0;
};
