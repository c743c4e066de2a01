// The run-time random generator: state = state * 214013 + 2531011, value = bits 16..30 of the state.
#include "platform/math/run_time_rand.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<std::uint32_t> randState{1};

constexpr std::uint32_t Step(std::uint32_t state) { return state * 214013u + 2531011u; }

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

}  // namespace platform
