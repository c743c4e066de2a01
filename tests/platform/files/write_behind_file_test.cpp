// The write-behind window: every mix of appends, patches, far seeks and reads leaves the same bytes as
// writing straight through, and patches inside the window make no write beneath.
#include "platform/files/write_behind_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/files/memory_file.h"

namespace {

// A memory file that counts the writes it is given.
class CountingFile : public MemoryFile {
 public:
  void Write(std::span<const std::byte> data) override {
    ++writes;
    MemoryFile::Write(data);
  }
  int writes = 0;
};

std::vector<std::byte> Pattern(size_t size, uint8_t seed) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>((i * 131 + seed) & 0xFF);
  return bytes;
}

struct Step {
  uint64_t seekTo;  // kAtEnd keeps the position
  size_t size;
  bool read = false;
};
constexpr uint64_t kAtEnd = UINT64_MAX;
constexpr size_t kWindow = WriteBehindFile::kWindowSize;

// Chunks as a document is saved: a 16-byte header, the body, then the header's lengths patched with `mark`.
void WriteChunks(WriteBehindFile& behind, int count, const std::vector<std::byte>& body, std::byte mark) {
  const std::vector<std::byte> header(16), lengths(8, mark);
  for (int chunk = 0; chunk < count; ++chunk) {
    const uint64_t start = behind.Tell();
    behind.Write(header);
    behind.Write(body);
    const uint64_t end = behind.Tell();
    behind.Seek(start + 8);
    behind.Write(lengths);
    behind.Seek(end);
  }
}

TEST(WriteBehindFileTest, LeavesTheBytesWritingStraightThroughLeaves) {
  const std::vector<std::vector<Step>> cases = {
      {{kAtEnd, 16}, {kAtEnd, 100}, {4, 8}, {kAtEnd, 3}},                       // a patch inside the window
      {{kAtEnd, kWindow - 10}, {kAtEnd, 40}, {8, 8}, {kAtEnd, 5}},              // a patch behind the window
      {{kAtEnd, 10}, {kAtEnd, kWindow + 7}, {2, 4}, {kAtEnd, 1}},               // a block larger than the window
      {{kAtEnd, 10}, {30, 5}, {0, 2}, {kAtEnd, 0}},                             // a gap past the end reads as zeros
      {{kAtEnd, 64}, {8, 4, true}, {kAtEnd, 6}, {60, 20}, {0, 100, true}},      // reads between writes
      {{kAtEnd, 50}, {20, 60}, {kAtEnd, kWindow}, {kWindow, 3 * kWindow / 2}},  // a write over the window's end
      {{kAtEnd, kWindow - 10}, {kAtEnd, 40}, {kWindow - 100, 8}, {kAtEnd, 5}},  // a patch in the kept tail
      {{kAtEnd, kWindow - 10}, {kAtEnd, kWindow - 20}, {kWindow, 8}},           // an append too big to slide
      {{kAtEnd, kWindow / 2}, {10, 3 * kWindow / 4}, {kAtEnd, 20}},             // an overflow that is no append
  };
  uint8_t seed = 1;
  for (size_t k = 0; k < cases.size(); ++k) {
    MemoryFile straight;
    MemoryFile beneath;
    WriteBehindFile behind(beneath);
    for (const Step& step : cases[k]) {
      if (step.seekTo != kAtEnd) {
        straight.Seek(step.seekTo);
        behind.Seek(step.seekTo);
      }
      if (step.read) {
        std::vector<std::byte> a(step.size), b(step.size);
        a.resize(straight.Read(a));
        b.resize(behind.Read(b));
        EXPECT_EQ(b, a) << "case " << k;
      } else {
        const std::vector<std::byte> bytes = Pattern(step.size, seed++);
        straight.Write(bytes);
        behind.Write(bytes);
      }
      EXPECT_EQ(behind.Tell(), straight.Tell()) << "case " << k;
      EXPECT_EQ(behind.Length(), straight.Length()) << "case " << k;
    }
    behind.Flush();
    EXPECT_EQ(beneath.bytes(), straight.bytes()) << "case " << k;
  }
}

TEST(WriteBehindFileTest, PatchesInsideTheWindowReachTheFileInOneWrite) {
  CountingFile beneath;
  WriteBehindFile behind(beneath);
  const std::vector<std::byte> body = Pattern(1000, 7);
  WriteChunks(behind, 50, body, std::byte{0x5A});
  EXPECT_EQ(beneath.writes, 0);
  behind.Flush();
  EXPECT_EQ(beneath.writes, 1);
  EXPECT_EQ(beneath.Length(), 50u * 1016);
  EXPECT_EQ(beneath.bytes()[8], std::byte{0x5A});
  EXPECT_EQ(beneath.bytes()[1016 + 24], body[8]);
}

TEST(WriteBehindFileTest, PatchesOfRecentChunksStayInMemoryWhenTheWindowOverflows) {
  CountingFile beneath;
  WriteBehindFile behind(beneath);
  const int chunks = static_cast<int>(3 * kWindow / 1016);
  WriteChunks(behind, chunks, Pattern(1000, 9), std::byte{0x3C});
  behind.Flush();
  // One write per slide of the window and one for the rest: no patch reaches the file on its own.
  const size_t slides = (chunks * 1016 - WriteBehindFile::kKeptTail) / (kWindow - WriteBehindFile::kKeptTail);
  EXPECT_LE(beneath.writes, static_cast<int>(slides) + 1);
  ASSERT_EQ(beneath.Length(), static_cast<uint64_t>(chunks) * 1016);
  for (int chunk = 0; chunk < chunks; ++chunk) EXPECT_EQ(beneath.bytes()[chunk * 1016 + 8], std::byte{0x3C});
}

}  // namespace
