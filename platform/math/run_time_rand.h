// The run-time random generator: the classic linear congruential generator with values 0..32767,
// one process-wide state like the C run-time, so seeded sequences repeat exactly.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

inline constexpr int kRandMax = 32767;
// The seed the state starts from.
inline constexpr std::uint32_t kRandStartSeed = 1;

// Restarts the sequence; the state starts as if seeded with kRandStartSeed.
void SeedRand(std::uint32_t seed);
// The next value in 0..kRandMax. Safe to call from several threads (each call takes one step).
int Rand();

// Values of the same sequence without a synchronised step each: the run takes the state when made and hands
// it back when destroyed, so its values are exactly those Rand would have given. Only for code that no other
// thread draws from meanwhile (the painting dabs, thousands of values at a time).
class RandRun {
 public:
  RandRun();
  ~RandRun();
  RandRun(const RandRun&) = delete;
  RandRun& operator=(const RandRun&) = delete;

  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }
  // The next values.size() values, exactly those Next would give one by one, computed a block at a time
  // from jumps ahead of the state so that the values of a block need not wait for each other.
  void Fill(std::span<std::int32_t> values);

 private:
  std::uint32_t state_;
};

}  // namespace platform
