/*
 * Checks the shared generator behind SeedRand and Rand against a reference linear congruential
 * sequence: state = state * 214013 + 2531011 mod 2^32, with each output taken from bits 16 to 30.
 * It also checks that a RandRun continues the shared sequence and hands the state back when it
 * leaves scope, whether values come from Next or from Fill.
 */
#include "platform/math/run_time_rand.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace platform {
namespace {

// The generator written out independently with 64-bit arithmetic reduced modulo 2^32.
std::vector<int> ReferenceSequence(std::uint32_t seed, int count) {
  std::vector<int> values;
  unsigned long long state = seed;
  for (int i = 0; i < count; ++i) {
    // The state stays below 2^32 and the multiplier below 2^18, so the 64-bit product cannot
    // overflow before the modulo.
    state = (state * 214013ull + 2531011ull) % 4294967296ull;
    // Dividing by 65536 and then taking the remainder by 32768 keeps bits 16 to 30, a value from 0
    // to 32767.
    values.push_back(static_cast<int>(state / 65536ull % 32768ull));
  }
  return values;
}

std::vector<int> Draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(Rand());
  return values;
}

TEST(RunTimeRand, FollowsTheLinearCongruentialSequence) {
  // The seed 0xFFFFFFFF exercises the wrap at 2^32 on the first step.
  for (std::uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    SeedRand(seed);
    EXPECT_EQ(Draw(1000), ReferenceSequence(seed, 1000)) << "seed " << seed;
  }
}

TEST(RunTimeRand, SeedOneStartsWithFortyOne) {
  // 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
}

TEST(RunTimeRand, ReseedingRepeatsAndValuesStayInRange) {
  SeedRand(777);
  const std::vector<int> first = Draw(5000);
  SeedRand(777);
  EXPECT_EQ(Draw(5000), first);
  std::set<int> distinct(first.begin(), first.end());
  // 5000 draws from 32768 possible values should mostly be distinct. More than 4000 is required.
  EXPECT_GT(distinct.size(), 4000u);
  EXPECT_GE(*distinct.begin(), 0);
  EXPECT_LE(*distinct.rbegin(), kRandMax);
}

TEST(RunTimeRand, ARunDrawsTheSameSequenceAndHandsItsStateBack) {
  SeedRand(4242);
  const std::vector<int> reference = ReferenceSequence(4242, 30);
  // The first ten values come from Rand, the next ten from the run, and the last ten from Rand
  // again. Matching one reference of thirty shows the run picked up and returned the state.
  std::vector<int> values = Draw(10);
  {
    RandRun run;
    for (int i = 0; i < 10; ++i) values.push_back(run.Next());
  }
  for (int value : Draw(10)) values.push_back(value);
  EXPECT_EQ(values, reference);
}

TEST(RunTimeRand, AFilledRunDrawsTheSameSequenceWhateverTheBlockLengths) {
  // The block lengths include zero and values either side of eight. Each pass draws length + 3
  // values in total.
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 100u}) {
    SeedRand(99);
    const std::vector<int> reference = ReferenceSequence(99, static_cast<int>(length) + 3);
    std::vector<int> values;
    {
      RandRun run;
      values.push_back(run.Next());
      std::vector<std::int32_t> block(length);
      run.Fill(block);
      values.insert(values.end(), block.begin(), block.end());
      values.push_back(run.Next());
    }
    // This Rand after the run's scope checks that the state was handed back.
    values.push_back(Rand());
    EXPECT_EQ(values, reference) << length;
  }
}

}  // namespace
}  // namespace platform
