// The run-time random generator: the classic linear congruential generator with values 0..32767,
// one process-wide state like the C run-time, so seeded sequences repeat exactly.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kRandMax = 32767;

// Restarts the sequence; the state starts as if seeded with 1.
void SeedRand(std::uint32_t seed);
// The next value in 0..kRandMax. Safe to call from several threads (each call takes one step).
int Rand();

}  // namespace platform
