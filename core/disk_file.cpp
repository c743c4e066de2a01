// A File on disk, buffered by the C library.
#include "core/disk_file.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "core/archive_error.h"
#include "core/write_behind_file.h"
#include "platform/files/replace_file.h"

namespace {

// 64 KiB of C-library buffering per stream.
constexpr size_t kStreamBufferSize = 1 << 16;

class ContentsOnStream : public platform::StreamContents {
 public:
  ContentsOnStream(const FileContents& contents, const std::filesystem::path& path)
      : contents_(contents), path_(path) {}

  // Failures inside arrive as exceptions and are turned into an error Status. The stream belongs
  // to the caller, so closing the borrowed file only flushes it.
  Status WriteTo(std::FILE* stream) const override {
    try {
      std::unique_ptr<DiskFile> file = DiskFile::Borrow(stream, path_);
      // Writers patch lengths a little behind where they write; in the window that costs no seek on disk.
      WriteBehindFile behind(*file);
      contents_.WriteTo(behind);
      behind.Flush();
      file->Close();
      return Status::Ok();
    } catch (const std::exception& failure) {
      return Status::Error(failure.what());
    }
  }

 private:
  const FileContents& contents_;
  const std::filesystem::path& path_;
};

}  // namespace

std::unique_ptr<DiskFile> DiskFile::Open(const std::filesystem::path& path, Mode mode, std::string* error) {
  // "w+b" creates or truncates the file and still allows reading back what was written, so a
  // written file starts with length 0.
  std::FILE* stream = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "w+b");
  if (!stream) {
    if (error) *error = "cannot open \"" + path.string() + "\": " + std::strerror(errno);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
  uint64_t length = 0;
  if (mode == Mode::Read) {
    // The length comes from seeking to the end; a negative ftell means it could not be measured.
    if (std::fseek(stream, 0, SEEK_END) != 0 || std::ftell(stream) < 0) {
      if (error) *error = "cannot measure \"" + path.string() + "\": " + std::strerror(errno);
      std::fclose(stream);
      return nullptr;
    }
    length = static_cast<uint64_t>(std::ftell(stream));
    std::fseek(stream, 0, SEEK_SET);
  }
  return std::unique_ptr<DiskFile>(new DiskFile(stream, path, length, true));
}

std::unique_ptr<DiskFile> DiskFile::Borrow(std::FILE* stream, const std::filesystem::path& path) {
  return std::unique_ptr<DiskFile>(new DiskFile(stream, path, 0, false));
}

DiskFile::DiskFile(std::FILE* stream, std::filesystem::path path, uint64_t length, bool owned)
    : stream_(stream), owned_(owned), path_(std::move(path)), length_(length) {}

DiskFile::~DiskFile() {
  if (stream_ && owned_) std::fclose(stream_);
}

// Always throws. A closed stream is reported on its own, since errno would say nothing about it.
void DiskFile::Fail(const char* action) const {
  if (!stream_) throw ArchiveError(ArchiveError::Kind::Io, "\"" + path_.string() + "\" is closed");
  throw ArchiveError(ArchiveError::Kind::Io,
                     std::string("cannot ") + action + " \"" + path_.string() + "\": " + std::strerror(errno));
}

void DiskFile::Seek(uint64_t position) {
  if (!stream_) Fail("seek in");
  // Readers seek to where they already are after every chunk body, and writers after patching a length;
  // a seek on the stream would cost a system call, and after a write a read-back of the block.
  if (position == position_) return;
  Reposition(position);
}

void DiskFile::Reposition(uint64_t position) {
  // Positions above INT64_MAX cannot be expressed as a signed off_t. After a successful seek, the
  // stream may switch freely between reading and writing.
  if (position > static_cast<uint64_t>(INT64_MAX) || fseeko(stream_, static_cast<off_t>(position), SEEK_SET) != 0)
    Fail("seek in");
  position_ = position;
  last_op_ = LastOp::None;
}

size_t DiskFile::Read(std::span<std::byte> data) {
  if (!stream_) Fail("read");
  // C streams need a positioning call between a write and a following read; seeking to the current
  // position satisfies that without moving.
  if (last_op_ == LastOp::Write) Reposition(position_);
  last_op_ = LastOp::Read;
  const size_t count = std::fread(data.data(), 1, data.size(), stream_);
  // A short count at end of file is not an error; only a stream error fails the read.
  if (count < data.size() && std::ferror(stream_)) Fail("read");
  position_ += count;
  return count;
}

void DiskFile::Write(std::span<const std::byte> data) {
  if (!stream_) Fail("write");
  if (last_op_ == LastOp::Read) Reposition(position_);
  last_op_ = LastOp::Write;
  if (std::fwrite(data.data(), 1, data.size(), stream_) != data.size()) Fail("write");
  position_ += data.size();
  // The length follows the furthest byte written so far.
  if (position_ > length_) length_ = position_;
}

void DiskFile::Close() {
  if (!stream_) return;
  // Owned streams are closed, while borrowed ones are only flushed for their owner. The pointer is
  // cleared before any throw, so a second Close and the destructor do nothing.
  const int result = owned_ ? std::fclose(stream_) : std::fflush(stream_);
  stream_ = nullptr;
  if (result != 0)
    throw ArchiveError(ArchiveError::Kind::Io, "cannot close \"" + path_.string() + "\": " + std::strerror(errno));
}

Status ReplaceFileWith(const std::filesystem::path& path, const FileContents& contents) {
  return platform::ReplaceFile(path, ContentsOnStream(contents, path));
}
