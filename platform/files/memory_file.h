// A File kept in memory: undo snapshots, clipboard copies and tests.
#pragma once

#include <vector>

#include "platform/files/file.h"

class MemoryFile : public File {
 public:
  MemoryFile() = default;
  // Takes the bytes over; reading starts at position 0.
  explicit MemoryFile(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

  uint64_t Tell() const override { return position_; }
  void Seek(uint64_t position) override { position_ = position; }
  size_t Read(std::span<std::byte> data) override;
  void Write(std::span<const std::byte> data) override;
  uint64_t Length() const override { return bytes_.size(); }
  std::span<const std::byte> Borrow(size_t count) override;

  // All bytes regardless of the position, as writers left them.
  const std::vector<std::byte>& bytes() const { return bytes_; }

 private:
  std::vector<std::byte> bytes_;
  // May exceed bytes_.size() after Seek; Write then zero-fills up to it.
  uint64_t position_ = 0;
};
