// Looking ahead in a loading archive without consuming what it sees.
#include <gtest/gtest.h>

#include <vector>

#include "platform/chunks/archive.h"
#include "platform/files/file_window.h"
#include "platform/files/memory_file.h"

namespace {

// 5000 bytes, each its position modulo 251, so any slice shows where it came from.
MemoryFile Counting() {
  std::vector<std::byte> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(i % 251);
  return MemoryFile(std::move(bytes));
}

TEST(ArchivePeek, SeesTheNextBytesWithoutConsumingThem) {
  // Peeks at the start, inside the first block and across the block boundary.
  for (size_t skip : {size_t{0}, size_t{100}, size_t{4090}, size_t{4096}}) {
    MemoryFile file = Counting();
    Archive ar(file, Archive::Mode::Load);
    std::vector<std::byte> skipped(skip);
    ar.ReadBytes(skipped);
    std::byte seen[8];
    ASSERT_TRUE(ar.Peek(seen)) << "after " << skip;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(seen[i], std::byte((skip + i) % 251));
    EXPECT_EQ(ar.ReadU8(), (skip % 251));
    EXPECT_EQ(ar.Remaining(), 5000 - skip - 1);
  }
}

TEST(ArchivePeek, FailsQuietlyNearTheEndOfTheData) {
  MemoryFile file = Counting();
  FileWindow window(file, 10);
  Archive ar(window, Archive::Mode::Load);
  std::byte skipped[4];
  ar.ReadBytes(skipped);
  std::byte seen[8];
  EXPECT_FALSE(ar.Peek(seen));
  EXPECT_EQ(ar.Remaining(), 6u);
  EXPECT_EQ(ar.ReadU8(), 4);
}

}  // namespace
