// The raytracer's generator against the published MT19937 sequence for seed 5489.
#include "modelling/raycast/random_mt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

TEST(RandomMT, ReproducesThePublishedSequenceForTheDefaultSeed) {
  RandomMT random;
  EXPECT_EQ(random.NextWord(), 3499211612u);
  EXPECT_EQ(random.NextWord(), 581869302u);
  EXPECT_EQ(random.NextWord(), 3890346734u);
  for (int i = 4; i < 10000; ++i) random.NextWord();
  EXPECT_EQ(random.NextWord(), 4123659995u);  // the 10000th word
}

TEST(RandomMT, TheGlobalGeneratorStartsFromTheDefaultSeedAndSeedingRestarts) {
  RandomMT random;
  random.Seed(1);
  const uint32_t first = random.NextWord();
  random.NextWord();
  random.Seed(1);
  EXPECT_EQ(random.NextWord(), first);
  random.Seed(RandomMT::kDefaultSeed);
  EXPECT_EQ(random.NextWord(), 3499211612u);
  RandomMT copy = g_randomMT;
  std::mt19937 reference;  // the standard engine, default-seeded with 5489
  for (int i = 0; i < 3 * RandomMT::kStateWords + 5; ++i) ASSERT_EQ(copy.NextWord(), reference()) << "word " << i;
}

TEST(RandomMT, ReloadSkipsTheRestOfTheBlock) {
  struct Case {
    int drawnBefore;  // words drawn before each reload
    int reloads;
    unsigned long long firstAfter;  // index of the next word in the reference sequence
  };
  const Case cases[] = {
      {0, 1, 0},                                          // straight after seeding: the first block
      {5, 1, RandomMT::kStateWords},                      // inside the first block: the second block
      {RandomMT::kStateWords, 1, RandomMT::kStateWords},  // at the block's end: the next one
      {5, 2, 2 * RandomMT::kStateWords},                  // a reload after a reload regenerates again
  };
  for (const Case& c : cases) {
    RandomMT random;
    for (int i = 0; i < c.drawnBefore; ++i) random.NextWord();
    for (int i = 0; i < c.reloads; ++i) random.Reload();
    std::mt19937 reference;
    reference.discard(c.firstAfter);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(random.NextWord(), reference()) << c.drawnBefore << " " << i;
  }
}

TEST(RandomMT, FloatsStayBelowOneAndFollowTheWords) {
  EXPECT_EQ(RandomMT::ToUnitFloat(0), 0.0f);
  EXPECT_EQ(RandomMT::ToUnitFloat(0x80000000u), 0.5f);
  EXPECT_LT(RandomMT::ToUnitFloat(0xFFFFFFFFu), 1.0f);  // word times 2^-32 in floats would round to 1
  RandomMT words, floats;
  for (int i = 0; i < 1000; ++i) {
    const double exact = words.NextWord() * 0x1p-32;
    const float f = floats.Next();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    ASSERT_NEAR(f, exact, 0x1p-24);
  }
}

}  // namespace
