// The mouse and keyboard receiver face: widgets, views, the activity and the render window's input handler.
#pragma once

#include "platform/host/host.h"

// Buttons: 0 left, 1 right, 2 middle. The booleans say whether the listener wants to keep receiving.
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual bool OnMouseMove(platform::Point) { return true; }
  virtual bool OnMouseDown(int /*button*/, platform::Point) { return true; }
  // False lets the input handler drop the listener.
  virtual bool OnMouseUp(platform::Point) { return true; }
  // Notches, positive away from the user.
  virtual void OnMouseWheel(float /*delta*/, platform::Point) {}
  virtual void OnKeyDown(unsigned /*key*/) {}
  virtual void OnKeyUp(unsigned /*key*/) {}
  // Every idle pass while the listener holds the capture (the animation of a held key).
  virtual void OnIdle() {}
  virtual void OnCaptureLost() {}
};
