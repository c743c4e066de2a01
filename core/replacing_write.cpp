// Writing a whole file without losing the one it replaces.
#include "core/replacing_write.h"

#include <exception>
#include <memory>
#include <system_error>

#include "core/disk_file.h"
#include "core/write_behind_file.h"

namespace {

class BytesContents : public FileContents {
 public:
  explicit BytesContents(std::span<const std::byte> bytes) : bytes_(bytes) {}
  void WriteTo(File& file) const override { file.Write(bytes_); }

 private:
  std::span<const std::byte> bytes_;
};

}  // namespace

std::string ReplaceFileWith(const std::filesystem::path& path, const FileContents& contents) {
  std::filesystem::path temporary = path;
  temporary += ".saving";
  std::string error;
  std::unique_ptr<DiskFile> file = DiskFile::Open(temporary, DiskFile::Mode::CreateWrite, &error);
  if (!file) return error;
  std::error_code ignored;
  try {
    // Writers patch lengths a little behind where they write; in the window that costs no seek on disk.
    WriteBehindFile behind(*file);
    contents.WriteTo(behind);
    behind.Flush();
    file->Close();
  } catch (const std::exception& failure) {
    file.reset();
    std::filesystem::remove(temporary, ignored);
    return failure.what();
  }
  file.reset();
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::filesystem::remove(temporary, ignored);
    return renamed.message();
  }
  return {};
}

std::string ReplaceFileWith(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  return ReplaceFileWith(path, BytesContents(bytes));
}
