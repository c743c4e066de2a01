// Orientation and in-circle signs of points with float coordinates, always exact: a double-precision
// filter answers when its error bound allows, expansion arithmetic decides the rest (J. R. Shewchuk,
// Adaptive Precision Floating-Point Arithmetic and Fast Robust Geometric Predicates, 1997).
// Any finite float input is decided exactly: no product of float differences can overflow or lose bits
// below the smallest double.
#pragma once

#include "platform/math/types.h"

using Point2 = platform::Vector2;

// +1 when a, b, c turn counter-clockwise, -1 when clockwise, 0 when collinear.
int Orient2d(Point2 a, Point2 b, Point2 c);

// For a, b, c counter-clockwise: +1 when d lies strictly inside their circumcircle, -1 strictly outside,
// 0 on it. The sign flips for a clockwise a, b, c.
int InCircle(Point2 a, Point2 b, Point2 c, Point2 d);
