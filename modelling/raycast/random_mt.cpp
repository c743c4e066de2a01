// The raytracer's Mersenne Twister.
#include "modelling/raycast/random_mt.h"

RandomMT g_randomMT;

void RandomMT::Seed(uint32_t seed) {
  engine_.seed(seed);
  available_ = 0;
}

void RandomMT::Reload() {
  // The regeneration reads only the state words, which drawing leaves alone, so skipping to the end of
  // the block yields the very words an immediate regeneration would; the engine makes them at the next draw.
  engine_.discard(static_cast<unsigned long long>(available_));
  available_ = kStateWords;
}

uint32_t RandomMT::NextWord() {
  if (available_ == 0) available_ = kStateWords;
  --available_;
  return static_cast<uint32_t>(engine_());
}
