// Milliseconds between the steps of an operation, for the timings the quad mesh reports.
#pragma once

#include <chrono>

class StepClock {
 public:
  // Milliseconds since the last call (or since construction).
  long long Lap() {
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
    last_ = now;
    return ms;
  }
  // Milliseconds since construction.
  long long Total() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_ = start_;
};
