// The ray-casting statistics printed after a render and reset before each run.
#pragma once

#include <cstdint>

struct RayCounters {
  uint64_t rays = 0;
  uint64_t intersectionTests = 0;
  uint64_t foundIntersections = 0;
  uint64_t cells = 0;  // grid cells visited ("Num Cells")
  uint64_t mailboxSkips = 0;

  void Reset() { *this = RayCounters(); }
};

// Counted by the worker thread that casts the rays; not locked.
extern RayCounters g_rayCounters;
