// A File on disk, buffered by the C library.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file.h"

class DiskFile : public File {
 public:
  enum class Mode { Read, CreateWrite };

  // Opens the file, or answers null and puts the reason into `error` (the system's words, without the path).
  // A folder is no file to read.
  static std::unique_ptr<DiskFile> Open(const std::filesystem::path& path, Mode mode, std::string* error = nullptr);
  // Every byte of the file, or nothing and the reason, as `Open` gives it.
  static std::optional<std::vector<std::byte>> ReadWhole(const std::filesystem::path& path, std::string* error);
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
  DiskFile(std::FILE* stream, uint64_t length);
  [[noreturn]] void Fail() const;
  // Moves the stream to `position` with a real seek, which also lets a read follow a write or the reverse.
  void Reposition(uint64_t position);

  std::FILE* stream_;
  uint64_t position_ = 0;
  uint64_t length_ = 0;
  // The C library needs a seek between a write and a following read and vice versa.
  enum class LastOp { None, Read, Write } last_op_ = LastOp::None;
};
