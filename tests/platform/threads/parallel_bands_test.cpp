// Loops split into bands: every index exactly once, bands in order, and loops that cannot have the
// helper threads run whole on the calling thread.
#include "platform/threads/parallel_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ParallelBands, EveryIndexIsTakenOnceByConsecutiveBands) {
  const struct { size_t count, bands; } cases[] = {{0, 1}, {1, 1}, {7, 3}, {100, 8}, {100000, 8}, {5, 8}, {64, 2}};
  for (const auto& c : cases) {
    // Atomic counters, because bands may run on other threads at the same time.
    std::vector<std::atomic<int>> taken(c.count);
    // Each range starts as {1, 0}, which fails the chain check below, so every band must be
    // reported even when it is empty, as with 0 indices in 1 band or 5 indices in 8 bands.
    std::vector<std::pair<size_t, size_t>> ranges(c.bands, {1, 0});
    ForEachBand(c.count, c.bands, [&](size_t band, size_t begin, size_t end) {
      ranges[band] = {begin, end};
      for (size_t i = begin; i < end; ++i) ++taken[i];
    });
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(taken[i].load(), 1) << c.count << " in " << c.bands << ": " << i;
    // Each band must begin where the one before ended and the last must end at the count, so the
    // bands cover the loop in band order without gaps or overlap.
    size_t next = 0;
    for (const auto& [begin, end] : ranges) {
      EXPECT_EQ(begin, next) << c.count << " in " << c.bands;
      next = end;
    }
    EXPECT_EQ(next, c.count);
  }
}

TEST(ParallelBands, BandCountsFollowTheLoopAndTheProcessor) {
  EXPECT_EQ(BandCount(0, 100), 1u);
  // 199 indices with 100 as the second argument still give one band.
  EXPECT_EQ(BandCount(199, 100), 1u);
  EXPECT_LE(BandCount(1000000, 100), kMaxBands);
  EXPECT_GE(BandCount(1000000, 100), 1u);
  // hardware_concurrency may report 0, hence the floor of 1; the result is further capped by the
  // index count and kMaxBands.
  EXPECT_EQ(BandCount(50, 0),
            std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), std::min<size_t>(50, kMaxBands)));
}

TEST(ParallelBands, LoopsInsideBandsAndSideBySideStillTakeEveryIndex) {
  std::atomic<size_t> inner{0};
  // Each of the 8 outer bands holds one index and runs an inner loop of 1000 from inside a band,
  // so the total must be 8 * 1000 = 8000.
  ForEachBand(8, 8, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) ForEachBand(1000, 4, [&](size_t, size_t b, size_t e) { inner += e - b; });
  });
  EXPECT_EQ(inner.load(), 8000u);

  std::atomic<size_t> sides{0};
  std::vector<std::jthread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) ForEachBand(300, 8, [&](size_t, size_t b, size_t e) { sides += e - b; });
    });
  // Clearing the vector joins every jthread, so all 4 * 50 loops have finished before the sum is
  // read.
  callers.clear();
  EXPECT_EQ(sides.load(), 4u * 50u * 300u);
}

}  // namespace
