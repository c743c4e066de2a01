// A File on disk, buffered by the C library.
#include "platform/files/disk_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/files/archive_error.h"
#include "platform/files/replace_file.h"
#include "platform/files/write_behind_file.h"

namespace {

constexpr size_t kStreamBufferSize = 1 << 16;

class ContentsOnStream : public platform::StreamContents {
 public:
  explicit ContentsOnStream(const FileContents& contents) : contents_(contents) {}

  Status WriteTo(std::FILE* stream) const override {
    try {
      std::unique_ptr<DiskFile> file = DiskFile::Borrow(stream);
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
};

}  // namespace

Result<std::unique_ptr<DiskFile>> DiskFile::Open(const std::filesystem::path& path, Mode mode) {
  std::FILE* stream = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "w+b");
  const auto fail = [&](int reason) {
    if (stream) std::fclose(stream);
    return Status::Error(std::strerror(reason));
  };
  if (!stream) return fail(errno);
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
  uint64_t length = 0;
  if (mode == Mode::Read) {
    // A folder opens for reading here, but holds no bytes to read.
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) return fail(errno);
    if (S_ISDIR(status.st_mode)) return fail(EISDIR);
    if (std::fseek(stream, 0, SEEK_END) != 0 || std::ftell(stream) < 0) return fail(errno);
    length = static_cast<uint64_t>(std::ftell(stream));
    std::fseek(stream, 0, SEEK_SET);
  }
  return std::unique_ptr<DiskFile>(new DiskFile(stream, length, true));
}

std::unique_ptr<DiskFile> DiskFile::Borrow(std::FILE* stream) {
  return std::unique_ptr<DiskFile>(new DiskFile(stream, 0, false));
}

Result<std::vector<std::byte>> DiskFile::ReadWhole(const std::filesystem::path& path) {
  Result<std::unique_ptr<DiskFile>> file = Open(path, Mode::Read);
  if (!file) return Status::Error(file.reason());
  std::vector<std::byte> bytes(file.value()->Length());
  try {
    bytes.resize(file.value()->Read(bytes));
  } catch (const ArchiveError& failure) {
    return Status::Error(failure.what());
  }
  return bytes;
}

DiskFile::DiskFile(std::FILE* stream, uint64_t length, bool owned) : stream_(stream), owned_(owned), length_(length) {}

DiskFile::~DiskFile() {
  if (stream_ && owned_) std::fclose(stream_);
}

// The reason alone: whoever reports the failure names the file and what was being done with it.
void DiskFile::Fail() const {
  throw ArchiveError(ArchiveError::Kind::Io, stream_ ? std::strerror(errno) : "the file is closed");
}

void DiskFile::Seek(uint64_t position) {
  if (!stream_) Fail();
  // Readers seek to where they already are after every chunk body, and writers after patching a length;
  // a seek on the stream would cost a system call, and after a write a read-back of the block.
  if (position == position_) return;
  Reposition(position);
}

void DiskFile::Reposition(uint64_t position) {
  if (position > static_cast<uint64_t>(INT64_MAX) || fseeko(stream_, static_cast<off_t>(position), SEEK_SET) != 0)
    Fail();
  position_ = position;
  lastOp_ = LastOp::None;
}

size_t DiskFile::Read(std::span<std::byte> data) {
  if (!stream_) Fail();
  if (lastOp_ == LastOp::Write) Reposition(position_);
  lastOp_ = LastOp::Read;
  const size_t count = std::fread(data.data(), 1, data.size(), stream_);
  if (count < data.size() && std::ferror(stream_)) Fail();
  position_ += count;
  return count;
}

void DiskFile::Write(std::span<const std::byte> data) {
  if (!stream_) Fail();
  if (lastOp_ == LastOp::Read) Reposition(position_);
  lastOp_ = LastOp::Write;
  if (std::fwrite(data.data(), 1, data.size(), stream_) != data.size()) Fail();
  position_ += data.size();
  if (position_ > length_) length_ = position_;
}

void DiskFile::Close() {
  if (!stream_) return;
  const int result = owned_ ? std::fclose(stream_) : std::fflush(stream_);
  stream_ = nullptr;
  if (result != 0) throw ArchiveError(ArchiveError::Kind::Io, std::strerror(errno));
}

Status ReplaceFileWith(const std::filesystem::path& path, const FileContents& contents) {
  return platform::ReplaceFile(path, ContentsOnStream(contents));
}
