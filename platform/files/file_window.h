// A read-only view of a File that ends at a fixed position: a chunk body's reader cannot read past it.
#pragma once

#include "platform/files/file.h"

class FileWindow : public File {
 public:
  // Reads through `file` but never past `end`; Length() answers `end`.
  FileWindow(File& file, uint64_t end) : file_(file), end_(end) {}

  uint64_t Tell() const override { return file_.Tell(); }
  void Seek(uint64_t position) override { file_.Seek(position); }
  size_t Read(std::span<std::byte> data) override;
  void Write(std::span<const std::byte> data) override;
  uint64_t Length() const override { return end_; }
  std::span<const std::byte> Borrow(size_t count) override;

 private:
  File& file_;
  uint64_t end_;
};
