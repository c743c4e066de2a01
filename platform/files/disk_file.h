// A File on disk, buffered by the C library, and whole files written through one without losing the old.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/status.h"

class DiskFile : public File {
 public:
  enum class Mode { Read, CreateWrite };

  // The open file, or the reason it cannot be opened (the system's words, without the path). A folder is no
  // file to read.
  static Result<std::unique_ptr<DiskFile>> Open(const std::filesystem::path& path, Mode mode);
  // Every byte of the file, or the reason, as `Open` gives it.
  static Result<std::vector<std::byte>> ReadWhole(const std::filesystem::path& path);
  // Reads and writes a stream its caller opened and closes.
  static std::unique_ptr<DiskFile> Borrow(std::FILE* stream);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  uint64_t Tell() const override { return position_; }
  void Seek(uint64_t position) override;
  size_t Read(std::span<std::byte> data) override;
  void Write(std::span<const std::byte> data) override;
  uint64_t Length() const override { return length_; }
  // Flushes and closes (a borrowed stream is only flushed); throws ArchiveError (Kind::Io) when the last
  // bytes cannot be written.
  void Close();

 private:
  DiskFile(std::FILE* stream, uint64_t length, bool owned);
  [[noreturn]] void Fail() const;
  // Moves the stream to `position` with a real seek, which also lets a read follow a write or the reverse.
  void Reposition(uint64_t position);

  std::FILE* stream_;
  bool owned_;
  uint64_t position_ = 0;
  uint64_t length_ = 0;
  // The C library needs a seek between a write and a following read and vice versa.
  enum class LastOp { None, Read, Write } lastOp_ = LastOp::None;
};

// What a replacing write puts into the file, written onto the File it is given from its start. It may
// seek back over what it wrote; a failure is an exception (ArchiveError or another std::exception).
class FileContents {
 public:
  virtual void WriteTo(File& file) const = 0;

 protected:
  ~FileContents() = default;
};

// Replaces the file at `path` with the contents as platform::ReplaceFile does: whole, or not at all.
Status ReplaceFileWith(const std::filesystem::path& path, const FileContents& contents);
