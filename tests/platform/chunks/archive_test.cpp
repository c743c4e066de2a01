// Archive encodings, buffering and bounds.
#include "platform/chunks/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/files/archive_error.h"
#include "platform/files/file_window.h"
#include "platform/files/memory_file.h"
#include "tests/platform/chunks/chunk_bytes.h"

namespace {

using chunk_bytes::Bytes;
using chunk_bytes::FileOf;

// Each value is stored low byte first: 0x1234 becomes 34 12, -2 becomes FE FF FF FF in two's
// complement, and 1.0f becomes its IEEE-754 bits 0x3F800000, so 00 00 80 3F. That is 15 bytes in
// all, and reading them back must leave nothing remaining.
TEST(Archive, WritesIntegersAndFloatsLittleEndian) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU8(0xAB);
  ar.WriteU16(0x1234);
  ar.WriteU32(0xDEADBEEF);
  ar.WriteI32(-2);
  ar.WriteF32(1.0f);
  // Stored bytes may sit in the archive's buffer until Close, as the test at 121 shows, so the
  // archive is closed before the file's bytes are compared.
  ar.Close();
  EXPECT_EQ(Bytes(file), (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                                               0x00, 0x80, 0x3F}));
  // Rewinds the same file so the loading archive starts at the first stored byte.
  file.Seek(0);
  Archive in(file, Archive::Mode::Load);
  EXPECT_EQ(in.ReadU8(), 0xAB);
  EXPECT_EQ(in.ReadU16(), 0x1234);
  EXPECT_EQ(in.ReadU32(), 0xDEADBEEFu);
  EXPECT_EQ(in.ReadI32(), -2);
  EXPECT_EQ(in.ReadF32(), 1.0f);
  EXPECT_EQ(in.Remaining(), 0u);
}

// One expected encoding: a string length and the exact prefix bytes that must come before its
// characters.
struct StringCase {
  size_t length;
  std::vector<uint8_t> prefix;
};

TEST(Archive, StringLengthPrefixesSwitchAtTheirLimits) {
  // Worked prefixes: a length below 255 takes one byte. A first byte of FF escapes to a 16-bit
  // length, so 255 becomes FF FF 00. A 16-bit value of FFFF escapes again to a 32-bit length, so
  // 65535 becomes FF FF FF FF FF 00 00. 70000 is 0x00011170, stored as 70 11 01 00.
  const StringCase cases[] = {
      {0, {0x00}},
      {3, {0x03}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65534, {0xFF, 0xFE, 0xFF}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    // Replaces the 'x' fill with a repeating alphabet, so characters shifted by a wrong prefix
    // width would not compare equal.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    MemoryFile file;
    Archive ar(file, Archive::Mode::Store);
    ar.WriteString(text);
    ar.Close();
    const std::vector<uint8_t> bytes = Bytes(file);
    // The total size checks the prefix width, and std::equal then checks the prefix bytes
    // themselves.
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
    file.Seek(0);
    Archive in(file, Archive::Mode::Load);
    EXPECT_EQ(in.ReadString(), text);
  }
}

// The archive starts after 5 existing bytes, and 3000 16-bit words add 6000. Before Close the
// position has not reached 6005, because writes are buffered. After Close it must be exactly 6005,
// with nothing lost and nothing beyond.
TEST(Archive, CloseLeavesFileAtExactEndOfStoredBytes) {
  MemoryFile file;
  file.Write(std::vector<std::byte>(5));
  Archive ar(file, Archive::Mode::Store);
  for (int i = 0; i < 3000; ++i) ar.WriteU16(static_cast<uint16_t>(i));
  EXPECT_LT(file.Tell(), 5u + 6000u);
  ar.Close();
  EXPECT_EQ(file.Tell(), 5u + 6000u);
}

TEST(Archive, BlocksCrossingTheBufferReadBackWhole) {
  // The leading byte puts this block off buffer alignment, so it starts mid-buffer and spans more
  // than three buffers. The value i * 7 wraps modulo 256 into varied bytes.
  std::vector<std::byte> big(3 * Archive::kBufferSize + 17);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::byte>(i * 7);
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU8(1);
  ar.WriteBytes(big);
  ar.WriteU8(2);
  ar.WriteBytes(std::span(big).first(100));
  ar.Close();
  file.Seek(0);
  Archive in(file, Archive::Mode::Load);
  std::vector<std::byte> back(big.size());
  EXPECT_EQ(in.ReadU8(), 1);
  in.ReadBytes(back);
  EXPECT_EQ(back, big);
  EXPECT_EQ(in.ReadU8(), 2);
  std::vector<std::byte> tail(100);
  in.ReadBytes(tail);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), big.begin()));
}

// A file that reads as the one beneath but lends nothing, as a file on disk.
class NotLending : public File {
 public:
  // Forwards each of these five calls unchanged to the wrapped file. It holds only a reference, so
  // the wrapped file must outlive this object.
  explicit NotLending(File& file) : file_(file) {}
  uint64_t Tell() const override { return file_.Tell(); }
  void Seek(uint64_t position) override { file_.Seek(position); }
  size_t Read(std::span<std::byte> data) override { return file_.Read(data); }
  void Write(std::span<const std::byte> data) override { file_.Write(data); }
  uint64_t Length() const override { return file_.Length(); }

 private:
  File& file_;
};

// Every kind of read, peeks between them and blocks across the buffer's end, noting each value and
// how much remains.
std::vector<uint64_t> ReadEverything(File& file) {
  // Each note records a value together with Remaining afterwards, so two files compare equal only
  // if both the values and the amount consumed agree at every step.
  Archive in(file, Archive::Mode::Load);
  std::vector<uint64_t> seen;
  auto note = [&](uint64_t value) {
    seen.push_back(value);
    seen.push_back(in.Remaining());
  };
  std::byte peeked[12];
  // Byte 0 is read as a U8. Byte 1 holds 20, the string's length, so the string ends at offset 22,
  // and the 12-byte peek then sees offsets 22 to 33.
  note(in.ReadU8());
  note(in.ReadString().size());
  // 999 marks a failed peek, so a failure shows up as a distinct value instead of throwing.
  note(in.Peek(peeked) ? std::to_integer<uint64_t>(peeked[11]) : 999);
  // Leaves 5 bytes read ahead, so the next peek must read on behind them.
  std::vector<std::byte> block(Archive::kBufferSize - 27);
  // Reading ends at offset kBufferSize - 5.
  in.ReadBytes(block);
  note(std::to_integer<uint64_t>(block.back()));
  // This peek starts at kBufferSize - 5 and runs 7 bytes past that point.
  note(in.Peek(peeked) ? std::to_integer<uint64_t>(peeked[0]) : 999);
  note(in.ReadU32());
  // Starts at kBufferSize - 1, after the U32, and ends at 3 * kBufferSize + 4, so the U16 that
  // follows still fits inside the 4 * kBufferSize bytes.
  std::vector<std::byte> big(2 * Archive::kBufferSize + 5);
  in.ReadBytes(big);
  note(std::to_integer<uint64_t>(big[Archive::kBufferSize]));
  note(in.ReadU16());
  // The underlying file's final position is recorded too, so any difference in how far ahead each
  // path reads would show.
  seen.push_back(file.Tell());
  return seen;
}

TEST(Archive, FilesHeldInMemoryLendTheirBytesAndReadAsOthers) {
  std::vector<std::byte> bytes(4 * Archive::kBufferSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(i * 13 + 5);
  bytes[1] = std::byte{20};  // the string's length
  // Two separate files with identical bytes, so the two runs do not share a position.
  MemoryFile lending(bytes), beneath(bytes);
  NotLending disk(beneath);
  EXPECT_EQ(ReadEverything(lending), ReadEverything(disk));
  // A window lends no further than its end.
  lending.Seek(10);
  // The window runs from position 10 to offset 16, so a borrow of 100 bytes yields 6. Borrowing
  // advances the underlying file to 16, and nothing is left for a second borrow.
  FileWindow window(lending, 16);
  EXPECT_EQ(window.Borrow(100).size(), 6u);
  EXPECT_EQ(lending.Tell(), 16u);
  EXPECT_TRUE(window.Borrow(100).empty());
}

TEST(Archive, ReadingPastTheEndThrowsEndOfFile) {
  // Three bytes: the U16 reads 01 02 as 0x0201, and the U32 then needs 4 bytes with only 1 left.
  MemoryFile file = FileOf({1, 2, 3});
  Archive in(file, Archive::Mode::Load);
  EXPECT_EQ(in.ReadU16(), 0x0201);
  try {
    in.ReadU32();
    FAIL() << "no error";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.kind(), ArchiveError::Kind::EndOfFile);
  }
}

TEST(Archive, HugeStoredStringLengthIsRejectedBeforeAllocating) {
  // FF, then FF FF, then FF FF FF FF selects a 32-bit length of 0xFFFFFFFF, far beyond the two
  // bytes that follow. The expected error kind is BadFormat, not EndOfFile.
  MemoryFile file = FileOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
  Archive in(file, Archive::Mode::Load);
  try {
    in.ReadString();
    FAIL() << "no error";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.kind(), ArchiveError::Kind::BadFormat);
  }
}

TEST(Archive, ExpectAvailableChecksCountsAgainstRemainingBytes) {
  // 24 bytes; after the U32, 20 remain. 5 words of 4 bytes fit exactly, 6 words do not, and the
  // maximum count times 12 overflows 64 bits yet must still be refused.
  MemoryFile file = FileOf(std::vector<uint8_t>(24, 0));
  Archive in(file, Archive::Mode::Load);
  in.ReadU32();
  EXPECT_NO_THROW(in.ExpectAvailable(5, 4, "words"));
  EXPECT_THROW(in.ExpectAvailable(6, 4, "words"), ArchiveError);
  EXPECT_THROW(in.ExpectAvailable(std::numeric_limits<uint64_t>::max(), 12, "points"), ArchiveError);
}

TEST(Archive, WindowStopsReadsAtItsEnd) {
  // The window covers offsets 4 to 8, so only the middle word is visible, and writing through the
  // window is refused too.
  MemoryFile file = FileOf({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  file.Seek(4);
  FileWindow body(file, 8);
  Archive in(body, Archive::Mode::Load);
  EXPECT_EQ(in.Remaining(), 4u);
  EXPECT_EQ(in.ReadU32(), 2u);
  EXPECT_THROW(in.ReadU8(), ArchiveError);
  EXPECT_THROW(body.Write(std::vector<std::byte>(1)), ArchiveError);
}

TEST(Archive, ModeMismatchIsAnError) {
  MemoryFile file;
  // Both archives are on the same empty file: a storing archive refuses reads and a loading
  // archive refuses writes.
  Archive store(file, Archive::Mode::Store);
  EXPECT_THROW(store.ReadU8(), ArchiveError);
  Archive load(file, Archive::Mode::Load);
  EXPECT_THROW(load.WriteU8(1), ArchiveError);
}

TEST(Archive, VectorsAndIntPairsTravelAsRawWords) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteVec3({1.0f, -2.0f, 0.5f});
  ar.WriteIntPair(-1, 7);
  ar.Close();
  // A Vec3 is three F32 words (1.0 = 3F800000, -2.0 = C0000000, 0.5 = 3F000000), and the pair is
  // two I32 words (-1 = FFFFFFFF, 7). That makes 20 bytes.
  EXPECT_EQ(Bytes(file), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00,
                                               0x00, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00}));
  file.Seek(0);
  Archive in(file, Archive::Mode::Load);
  EXPECT_EQ(in.ReadVec3(), (Vec3{1.0f, -2.0f, 0.5f}));
  EXPECT_EQ(in.ReadIntPair(), (std::pair<int32_t, int32_t>{-1, 7}));
}

TEST(Archive, RunsOfWordsStoreWhatSingleWritesStore) {
  // Long enough to cross the archive's buffer, so both the buffered and the direct paths are taken.
  std::vector<Vec3> points(700);
  std::vector<int32_t> numbers(1500);
  for (size_t i = 0; i < points.size(); ++i) points[i] = {float(i) * 0.5f, -float(i), 1.0f / float(i + 1)};
  // Products reach about 11.9 million, which fits in int32. Subtracting 5000 mixes negative and
  // positive values.
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int32_t>(i * 7919) - 5000;
  MemoryFile single, runs;
  {
    Archive ar(single, Archive::Mode::Store);
    for (const Vec3& p : points) ar.WriteVec3(p);
    for (int32_t n : numbers) ar.WriteI32(n);
    ar.Close();
  }
  {
    Archive ar(runs, Archive::Mode::Store);
    ar.WriteVec3s(points);
    ar.WriteI32s(numbers);
    ar.Close();
  }
  EXPECT_EQ(runs.bytes(), single.bytes());
  runs.Seek(0);
  Archive in(runs, Archive::Mode::Load);
  std::vector<Vec3> readPoints(points.size());
  std::vector<int32_t> readNumbers(numbers.size());
  in.ReadVec3s(readPoints);
  in.ReadI32s(readNumbers);
  EXPECT_EQ(readPoints, points);
  EXPECT_EQ(readNumbers, numbers);
  // Every byte has been consumed, so a run of even one more word throws.
  std::vector<int32_t> more(1);
  EXPECT_THROW(in.ReadI32s(more), ArchiveError);
}

TEST(Archive, RunsOfFloatsRefuseNonFiniteNumbers) {
  MemoryFile file;
  Archive out(file, Archive::Mode::Store);
  out.WriteF32s(std::vector<float>{1.0f, 2.0f});
  // 0x7FC00000 is a quiet NaN bit pattern, written raw as a U32 so it becomes the third float of
  // the run.
  out.WriteU32(0x7FC00000u);
  out.Close();
  file.Seek(0);
  Archive in(file, Archive::Mode::Load);
  std::vector<float> values(3);
  try {
    in.ReadF32s(values);
    ADD_FAILURE() << "NaN accepted";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.kind(), ArchiveError::Kind::BadFormat);
  }
}

TEST(Archive, NonFiniteStoredNumbersAreRejected) {
  // A quiet NaN, positive infinity and negative infinity. Each is stored low byte first on the
  // next line.
  for (uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u}) {
    MemoryFile file = FileOf({static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
    Archive in(file, Archive::Mode::Load);
    try {
      in.ReadF32();
      ADD_FAILURE() << std::hex << bits << " accepted";
    } catch (const ArchiveError& error) {
      EXPECT_EQ(error.kind(), ArchiveError::Kind::BadFormat);
    }
  }
}

}  // namespace
