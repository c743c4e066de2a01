// Files on disk: positions, mixed reads and writes, lengths and errors.
#include "platform/files/disk_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/files/archive_error.h"

namespace {

// Each test works on one file named after the process id inside the build folder, so parallel runs
// do not share it, and TearDown deletes it.
class DiskFileTest : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }

  // Read may return fewer bytes than asked, so the string is cut to the count it reports. At the
  // end of the file that gives an empty string.
  std::string ReadText(DiskFile& file, size_t count) {
    std::string text(count, '\0');
    text.resize(file.Read(std::as_writable_bytes(std::span(text))));
    return text;
  }
  void WriteText(DiskFile& file, std::string_view text) { file.Write(std::as_bytes(std::span(text))); }

  std::filesystem::path path_ =
      std::filesystem::path(KELPA_BINARY_DIR) / ("disk_file_test_" + std::to_string(::getpid()) + ".bin");
};

TEST_F(DiskFileTest, ReadsAndWritesMixWithoutExplicitSeeks) {
  Result<std::unique_ptr<DiskFile>> opened = DiskFile::Open(path_, DiskFile::Mode::CreateWrite);
  ASSERT_TRUE(opened) << opened.reason();
  DiskFile* file = opened.value().get();
  WriteText(*file, "abcdef");
  // Writing leaves the position after the last byte, so a read right after it returns nothing.
  EXPECT_EQ(ReadText(*file, 4), "");  // at the end
  file->Seek(2);
  EXPECT_EQ(ReadText(*file, 2), "cd");
  // The write goes where the read stopped, at position 4, and replaces "ef"; the length stays 6.
  WriteText(*file, "XY");  // straight after a read, at the read's end
  EXPECT_EQ(file->Tell(), 6u);
  EXPECT_EQ(file->Length(), 6u);
  file->Seek(8);
  // Writing at 8 on a 6-byte file extends it to 9 bytes and fills bytes 6 and 7 with zeros.
  WriteText(*file, "Z");  // past the end: the gap reads as zeros
  EXPECT_EQ(file->Length(), 9u);
  file->Seek(0);
  // Asking for 16 bytes returns the 9 that exist.
  EXPECT_EQ(ReadText(*file, 16), std::string("abcdXY\0\0Z", 9));
  file->Close();
  // Once the file is closed, Seek and Read throw ArchiveError instead of returning.
  EXPECT_THROW(file->Seek(0), ArchiveError);
  EXPECT_THROW(ReadText(*file, 1), ArchiveError);
}

TEST_F(DiskFileTest, OpenForReadingReportsLengthAndMissingFiles) {
  {
    Result<std::unique_ptr<DiskFile>> out = DiskFile::Open(path_, DiskFile::Mode::CreateWrite);
    ASSERT_TRUE(out) << out.reason();
    WriteText(*out.value(), "twelve bytes");
    out.value()->Close();
  }
  Result<std::unique_ptr<DiskFile>> in = DiskFile::Open(path_, DiskFile::Mode::Read);
  ASSERT_TRUE(in) << in.reason();
  EXPECT_EQ(in.value()->Length(), 12u);
  EXPECT_EQ(ReadText(*in.value(), 6), "twelve");
  // A file opened in Read mode refuses a write by throwing.
  EXPECT_THROW(WriteText(*in.value(), "x"), ArchiveError);
  // The reasons are the system's; whoever reports them names the file.
  const Result<std::unique_ptr<DiskFile>> missing = DiskFile::Open(path_.string() + ".missing", DiskFile::Mode::Read);
  EXPECT_FALSE(missing);
  // Open reports failure through the Result, carrying the bare system message for the errno with
  // no path in it.
  EXPECT_EQ(missing.reason(), std::strerror(ENOENT));
  // A folder opens for reading in the C library, but is no file.
  const Result<std::unique_ptr<DiskFile>> folder = DiskFile::Open(path_.parent_path(), DiskFile::Mode::Read);
  EXPECT_FALSE(folder);
  // A folder is refused with EISDIR's message.
  EXPECT_EQ(folder.reason(), std::strerror(EISDIR));
  // ReadWhole refuses a folder the same way, with the same reason.
  const Result<std::vector<std::byte>> folderBytes = DiskFile::ReadWhole(path_.parent_path());
  EXPECT_FALSE(folderBytes);
  EXPECT_EQ(folderBytes.reason(), std::strerror(EISDIR));
  const Result<std::vector<std::byte>> whole = DiskFile::ReadWhole(path_);
  ASSERT_TRUE(whole) << whole.reason();
  // ReadWhole returns every byte of the file, here the 12 written above.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.value().data()), whole.value().size()), "twelve bytes");
}

}  // namespace
