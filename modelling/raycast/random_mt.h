// The raytracer's random numbers: one global MT19937 generator (Matsumoto and Nishimura, 1998), so
// renders with the same seed draw the same light samples and lens offsets.
#pragma once

#include <cstdint>
#include <random>

class RandomMT {
 public:
  static constexpr uint32_t kDefaultSeed = 5489;
  static constexpr int kStateWords = 624;

  RandomMT() { Seed(kDefaultSeed); }

  // The standard initialisation; the first draw then regenerates the state.
  void Seed(uint32_t seed);
  // Regenerates all 624 words now: the words left in the current block are skipped.
  void Reload();
  // The next tempered 32-bit word of the reference sequence.
  uint32_t NextWord();
  // The next word as a float in [0, 1): its top 24 bits times 2^-24, so the largest word stays below 1.
  float Next() { return ToUnitFloat(NextWord()); }

  static float ToUnitFloat(uint32_t word) { return static_cast<float>(word >> 8) * 0x1p-24f; }

 private:
  // The library's engine is the reference generator word for word; only the block position is kept here.
  std::mt19937 engine_;
  int available_ = 0;
};

// Drawn only by the raytracer's worker thread, so it is not locked.
extern RandomMT g_randomMT;
