// The render window: turns the host's paint, key, mouse, wheel and timer events into calls of the
// application and the input handler.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

class CKelpaApp;
class InputHandler;

class CRenderView {
 public:
  static constexpr int kToolTipTimer = 123;
  static constexpr int kDragNudgeTimer = 124;
  // Wakes the idle step while an animation runs (a held arrow key orbits the view): a posted message would
  // keep a host that delivers input only when idle from ever reaching the key's release.
  static constexpr int kAnimationTimer = 125;
  static constexpr unsigned kAnimationPeriodMs = 15;
  static constexpr unsigned kToolTipDelayMs = 250;
  static constexpr unsigned kDragNudgeDelayMs = 150;
  static constexpr float kNotchesPerDelta = 0.008333334f;

  CRenderView(CKelpaApp& app, InputHandler& input, platform::Host& host);

  void OnPaint();
  void OnKeyDown(unsigned virtualKey);
  void OnKeyUp(unsigned virtualKey);
  void OnMouseMove(uint32_t flags, platform::Point point);
  // No tool tip waits for the pointer or stays once it has gone.
  void OnMouseLeave() { KillKeyRepeat(0); }
  void OnButtonDown(platform::MouseButton button, uint32_t flags, platform::Point point);
  void OnButtonUp(platform::MouseButton button, uint32_t flags, platform::Point point);
  void OnMouseWheel(int delta, platform::Point point);
  void OnTimer(int id);
  // The render window handles no commands of its own; the frame's routing goes on.
  bool OnCommand(int) { return false; }

  // Slot 0: the tool-tip delay (timer 123); slot 1: the drag nudge (timer 124).
  void StartKeyRepeat(int slot);
  void KillKeyRepeat(int slot);
  bool KeyRepeatRunning(int slot) const { return slot >= 0 && slot < 2 && repeatRunning_[slot]; }

 private:
  CKelpaApp& app_;
  InputHandler& input_;
  platform::Host& host_;
  bool firstPaint_ = true;
  bool repeatRunning_[2] = {};
  uint32_t mouseFlags_ = 0;
  platform::Point mousePoint_;
};

extern CRenderView* g_pRenderView;
