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

class DiskFileTest : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }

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
  auto file = DiskFile::Open(path_, DiskFile::Mode::CreateWrite);
  ASSERT_TRUE(file);
  WriteText(*file, "abcdef");
  EXPECT_EQ(ReadText(*file, 4), "");  // at the end
  file->Seek(2);
  EXPECT_EQ(ReadText(*file, 2), "cd");
  WriteText(*file, "XY");  // straight after a read, at the read's end
  EXPECT_EQ(file->Tell(), 6u);
  EXPECT_EQ(file->Length(), 6u);
  file->Seek(8);
  WriteText(*file, "Z");  // past the end: the gap reads as zeros
  EXPECT_EQ(file->Length(), 9u);
  file->Seek(0);
  EXPECT_EQ(ReadText(*file, 16), std::string("abcdXY\0\0Z", 9));
  file->Close();
  EXPECT_THROW(file->Seek(0), ArchiveError);
  EXPECT_THROW(ReadText(*file, 1), ArchiveError);
}

TEST_F(DiskFileTest, OpenForReadingReportsLengthAndMissingFiles) {
  {
    auto out = DiskFile::Open(path_, DiskFile::Mode::CreateWrite);
    ASSERT_TRUE(out);
    WriteText(*out, "twelve bytes");
    out->Close();
  }
  auto in = DiskFile::Open(path_, DiskFile::Mode::Read);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Length(), 12u);
  EXPECT_EQ(ReadText(*in, 6), "twelve");
  EXPECT_THROW(WriteText(*in, "x"), ArchiveError);
  // The reasons are the system's; whoever reports them names the file.
  std::string error;
  EXPECT_FALSE(DiskFile::Open(path_.string() + ".missing", DiskFile::Mode::Read, &error));
  EXPECT_EQ(error, std::strerror(ENOENT));
  // A folder opens for reading in the C library, but is no file.
  EXPECT_FALSE(DiskFile::Open(path_.parent_path(), DiskFile::Mode::Read, &error));
  EXPECT_EQ(error, std::strerror(EISDIR));
  EXPECT_FALSE(DiskFile::ReadWhole(path_.parent_path(), &error));
  EXPECT_EQ(error, std::strerror(EISDIR));
  const std::optional<std::vector<std::byte>> whole = DiskFile::ReadWhole(path_, &error);
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole->data()), whole->size()), "twelve bytes");
}

}  // namespace
