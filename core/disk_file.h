// A File on disk, buffered by the C library.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/file.h"

class DiskFile : public File {
 public:
  enum class Mode { Read, CreateWrite };

  // Opens the file, or answers null and puts the reason into `error`.
  static std::unique_ptr<DiskFile> Open(const std::filesystem::path& path, Mode mode, std::string* error = nullptr);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  uint64_t Tell() const override { return position_; }
  void Seek(uint64_t position) override;
  size_t Read(std::span<std::byte> data) override;
  void Write(std::span<const std::byte> data) override;
  uint64_t Length() const override { return length_; }
  // Flushes and closes; throws ArchiveError (Kind::Io) when the last bytes cannot be written.
  void Close();

 private:
  DiskFile(std::FILE* stream, std::filesystem::path path, uint64_t length);
  void Fail(const char* action) const;
  // Moves the stream to `position` with a real seek, which also lets a read follow a write or the reverse.
  void Reposition(uint64_t position);

  std::FILE* stream_;
  std::filesystem::path path_;
  uint64_t position_ = 0;
  uint64_t length_ = 0;
  // The C library needs a seek between a write and a following read and vice versa.
  enum class LastOp { None, Read, Write } last_op_ = LastOp::None;
};
