// The shapes a hand-drawn stroke can be fitted to, as the Curve menu and the fitter number them.
#pragma once

// The numbers are stored in scripts and menus.
enum class BeautifyKind : int {
  Line = 0,
  LoopCircle = 1,
  LoopEllipse = 2,
  SemiCircle = 3,
  SemiEllipse = 4,
  CircleArc = 5,
  EllipseArc = 6,
  Loop = 7,
  BezierCurve = 8,
  Count = 9,  // "MAX_B_MODE": no shape
};
