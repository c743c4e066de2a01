// The frame timer: application time, elapsed time and pausing, on a monotonic clock.
#pragma once

#include <functional>

enum class TimerCommand { Reset, Start, Stop, Advance, GetAbsoluteTime, GetAppTime, GetElapsedTime };

class FrameTimer {
 public:
  // `clock` gives seconds on a monotonic scale; the default is the steady clock.
  explicit FrameTimer(std::function<double()> clock = {});
  // The time the command asks for, or 0 for the commands that only change the timer.
  double Query(TimerCommand command);

 private:
  double Now() const;

  std::function<double()> clock_;
  bool stopped_ = true;
  double base_ = 0;
  double stopTime_ = 0;
  double lastElapsed_ = 0;
};
