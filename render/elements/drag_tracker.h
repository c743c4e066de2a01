// Turns press, move and release into one drag gesture with common, left-button and right-button hooks.
#pragma once

#include "core/input_listener.h"

class DragTracker : public InputListener {
 public:
  bool OnMouseDown(int button, platform::Point point) override;
  bool OnMouseMove(platform::Point point) override;
  bool OnMouseUp(platform::Point point) override;

  virtual void OnDragStart() {}
  virtual void OnDragMove() {}
  virtual void OnDragEnd() {}
  virtual void OnLeftStart() {}
  virtual void OnLeftDrag() {}
  virtual void OnLeftEnd() {}
  virtual void OnRightStart() {}
  virtual void OnRightDrag() {}
  virtual void OnRightEnd() {}

  bool IsDragging() const { return dragging_; }
  platform::Point Press() const { return press_; }
  platform::Point Last() const { return last_; }
  // Last minus the point before it.
  platform::Point Step() const { return step_; }
  // Last minus the press.
  platform::Point Total() const { return total_; }
  int Button() const { return button_; }

 private:
  bool dragging_ = false;
  platform::Point press_, last_, step_, total_;
  int button_ = 0;
};
