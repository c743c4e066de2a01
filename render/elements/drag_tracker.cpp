// The drag gesture: one press starts it, moves update it, the release ends it.
#include "render/elements/drag_tracker.h"

namespace {
platform::Point Minus(platform::Point a, platform::Point b) { return {a.x - b.x, a.y - b.y}; }
}  // namespace

bool DragTracker::OnMouseDown(int button, platform::Point point) {
  // A press while a drag is already running is refused, so the first button keeps the gesture
  // until its own release.
  if (dragging_) return false;
  dragging_ = true;
  press_ = last_ = point;
  // Step and total start at zero so that the start hooks never read offsets left over from the
  // previous drag.
  step_ = total_ = {0, 0};
  button_ = button;
  OnDragStart();
  if (button == 0) OnLeftStart();
  if (button == 1) OnRightStart();
  return true;
}

bool DragTracker::OnMouseMove(platform::Point point) {
  if (!dragging_) return true;
  // Step is measured from the last point and total from the press: a press at (10,10), then moves
  // to (14,12) and (15,15), gives step (1,3) and total (5,5).
  step_ = Minus(point, last_);
  last_ = point;
  total_ = Minus(point, press_);
  OnDragMove();
  if (button_ == 0) OnLeftDrag();
  if (button_ == 1) OnRightDrag();
  return true;
}

bool DragTracker::OnMouseUp(platform::Point point) {
  if (!dragging_) return false;
  // Step keeps its last move's value, since the release point does not update it.
  last_ = point;
  total_ = Minus(point, press_);
  OnDragEnd();
  if (button_ == 0) OnLeftEnd();
  if (button_ == 1) OnRightEnd();
  // Cleared only after the end hooks run, so they still see IsDragging() as true.
  dragging_ = false;
  return false;
}
