// The run-time random generator: state = state * 214013 + 2531011, value = bits 16..30 of the state.
#include "platform/math/run_time_rand.h"

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/math/wide_lanes.h"

namespace platform {

namespace {

std::atomic<std::uint32_t> randState{kRandStartSeed};

constexpr std::uint32_t kMultiplier = 214013u, kIncrement = 2531011u;
constexpr std::uint32_t Step(std::uint32_t state) { return state * kMultiplier + kIncrement; }

// Step i + 1 times in one multiply-add: state * multiplier[i] + increment[i].
constexpr std::size_t kBlock = 8;
struct Jumps {
  std::array<std::uint32_t, kBlock> multiplier{}, increment{};
};
constexpr Jumps MakeJumps() {
  Jumps jumps;
  std::uint32_t multiplier = 1, increment = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    multiplier *= kMultiplier;
    increment = Step(increment);
    jumps.multiplier[i] = multiplier;
    jumps.increment[i] = increment;
  }
  return jumps;
}
constexpr Jumps kJumps = MakeJumps();
static_assert(kJumps.multiplier[1] * 5u + kJumps.increment[1] == Step(Step(5u)));

// The values after `state` into `values`; returns the state after the last. A local state: the values written
// cannot be taken for it, so a block's lanes are independent.
KELPA_WIDE_LANES std::uint32_t FillFrom(std::uint32_t state, std::span<std::int32_t> values) {
  std::size_t i = 0;
  for (; i + kBlock <= values.size(); i += kBlock) {
    for (std::size_t j = 0; j < kBlock; ++j)
      values[i + j] = static_cast<std::int32_t>(((state * kJumps.multiplier[j] + kJumps.increment[j]) >> 16) & 0x7FFFu);
    state = state * kJumps.multiplier[kBlock - 1] + kJumps.increment[kBlock - 1];
  }
  for (; i < values.size(); ++i) {
    state = Step(state);
    values[i] = static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
  }
  return state;
}

}  // namespace

void SeedRand(std::uint32_t seed) { randState.store(seed, std::memory_order_relaxed); }

int Rand() {
  std::uint32_t state = randState.load(std::memory_order_relaxed);
  std::uint32_t next = Step(state);
  while (!randState.compare_exchange_weak(state, next, std::memory_order_relaxed)) next = Step(state);
  return static_cast<int>((next >> 16) & 0x7FFFu);
}

RandRun::RandRun() : state_(randState.load(std::memory_order_relaxed)) {}

RandRun::~RandRun() { randState.store(state_, std::memory_order_relaxed); }

void RandRun::Fill(std::span<std::int32_t> values) { state_ = FillFrom(state_, values); }

}  // namespace platform
