// Event translation of the render window and its two key-repeat timers.
#include "core/render_view.h"

#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"

CRenderView* g_pRenderView = nullptr;

CRenderView::CRenderView(CKelpaApp& app, InputHandler& input, platform::Host& host)
    : app_(app), input_(input), host_(host) {}

void CRenderView::OnPaint() {
  // Only the first paint sets up the render window and asks for a full redraw; every paint asks
  // for a frame.
  if (firstPaint_) {
    firstPaint_ = false;
    app_.InitRenderWindow();
    AddRedrawFlags(redraw::kAll);
  }
  app_.RequestRender("Paint");
}

void CRenderView::OnKeyDown(unsigned virtualKey) { input_.OnKeyDown(virtualKey); }

void CRenderView::OnKeyUp(unsigned virtualKey) { input_.OnKeyUp(virtualKey); }

void CRenderView::OnMouseMove(uint32_t flags, platform::Point point) {
  // The flags and position are kept so that the timers can replay the last move.
  mouseFlags_ = flags;
  mousePoint_ = point;
  input_.OnMouse(flags, point);
}

void CRenderView::OnButtonDown(platform::MouseButton button, uint32_t flags, platform::Point point) {
  // Button events keep the flags but not the position; mousePoint_ follows only moves.
  mouseFlags_ = flags;
  input_.OnMouseDown(static_cast<int>(button), point);
}

void CRenderView::OnButtonUp(platform::MouseButton button, uint32_t flags, platform::Point point) {
  mouseFlags_ = flags;
  input_.OnMouseUp(static_cast<int>(button), point);
}

void CRenderView::OnMouseWheel(int delta, platform::Point point) {
  // The scaled notches are both added to the running total and passed on for this event alone.
  const float notches = static_cast<float>(delta) * kNotchesPerDelta;
  g_wheelNotches += notches;
  input_.OnWheel(notches, point);
}

void CRenderView::OnTimer(int id) {
  if (id == kToolTipTimer) {
    // Each handler kills its own timer first, so both timers fire once per start.
    KillKeyRepeat(0);
    input_.Context().HideToolTip();
    // Hiding and then showing the tooltip places it again at the last mouse position.
    input_.Context().ShowToolTip(mousePoint_);
  } else if (id == kDragNudgeTimer) {
    KillKeyRepeat(1);
    // Replays the last move one pixel lower with the stored flags, so the input handler sees fresh
    // movement during a drag.
    input_.OnMouse(mouseFlags_, {mousePoint_.x, mousePoint_.y + 1});
  }
}

void CRenderView::StartKeyRepeat(int slot) {
  if (slot < 0 || slot > 1) return;
  // Kills use kToolTipTimer + slot, which matches slot 1 only while kDragNudgeTimer equals
  // kToolTipTimer + 1. A running timer is killed before it is set again.
  if (repeatRunning_[slot]) host_.KillTimer(kToolTipTimer + slot);
  if (slot == 0) {
    input_.Context().HideToolTip();
    host_.SetTimer(kToolTipTimer, kToolTipDelayMs);
  } else {
    host_.SetTimer(kDragNudgeTimer, kDragNudgeDelayMs);
  }
  repeatRunning_[slot] = true;
}

void CRenderView::KillKeyRepeat(int slot) {
  if (slot < 0 || slot > 1) return;
  if (repeatRunning_[slot]) host_.KillTimer(kToolTipTimer + slot);
  repeatRunning_[slot] = false;
  // Killing slot 0 also hides the tooltip, even when its timer was not running.
  if (slot == 0) input_.Context().HideToolTip();
}
