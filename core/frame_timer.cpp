// Frame timer over the steady clock (or an injected one).
#include "core/frame_timer.h"

#include <chrono>

// An empty clock is replaced by the steady clock in seconds, so `Now` always has a callable. Both
// app time and elapsed time start at construction, and `stopped_` starts true with a zero stop
// time, so the timer reads the live clock until the first Stop.
FrameTimer::FrameTimer(std::function<double()> clock) : clock_(std::move(clock)) {
  if (!clock_) {
    clock_ = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  }
  base_ = lastElapsed_ = Now();
}

double FrameTimer::Now() const { return clock_(); }

double FrameTimer::Query(TimerCommand command) {
  // A stopped timer reads as the moment it stopped (advanced by single steps).
  const double now = stopped_ && stopTime_ != 0 ? stopTime_ : Now();
  switch (command) {
    case TimerCommand::Reset:
      base_ = lastElapsed_ = now;
      stopTime_ = 0;
      stopped_ = false;
      return 0;
    case TimerCommand::Start: {
      const double real = Now();
      // Start moves the base forward by the paused span, so app time skips the pause: stopped at
      // 10 s and started at 13 s, the base moves by 3 s and app time resumes from its stopped
      // value.
      if (stopped_ && stopTime_ != 0) base_ += real - stopTime_;
      stopTime_ = 0;
      lastElapsed_ = real;
      stopped_ = false;
      return 0;
    }
    case TimerCommand::Stop:
      // A second Stop while already stopped keeps the first stop time rather than moving it.
      if (!stopped_ || stopTime_ == 0) {
        stopTime_ = now;
        lastElapsed_ = now;
        stopped_ = true;
      }
      return 0;
    case TimerCommand::Advance:
      // This only shows while stopped, because only then does `now` read `stopTime_`. Each step
      // adds 0.1 s to both app time and the next elapsed time.
      stopTime_ += 0.1;
      return 0;
    case TimerCommand::GetAbsoluteTime:
      return Now();
    case TimerCommand::GetAppTime:
      return now - base_;
    // Elapsed time counts from the previous GetElapsedTime, Reset, Start or Stop, all of which set
    // `lastElapsed_`.
    case TimerCommand::GetElapsedTime: {
      const double elapsed = now - lastElapsed_;
      lastElapsed_ = now;
      return elapsed;
    }
  }
  return -1;
}
