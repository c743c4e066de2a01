// Mouse events of hand-drawn strokes for runs at 800 x 600 with the start layout of four equal views and no
// panels: top view at the top left, perspective at the top right, front at the bottom left, left side at the
// bottom right.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host.h"

struct Stroke {
  std::vector<platform::Point> points;
};

// A lathe's axis down the middle of the front view and its profile to the right of it.
inline const Stroke kAxis{{{200, 320}, {200, 400}, {200, 500}, {200, 580}}};
inline const Stroke kProfile{{{260, 330}, {300, 380}, {320, 440}, {300, 500}, {250, 570}}};

// Press, moves every few pixels along the stroke as a hand-drawn stroke comes in, release at its end.
inline std::string DragEvents(const Stroke& stroke) {
  auto at = [](platform::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; };
  std::string events = "mouse move " + at(stroke.points.front()) + "mouse down left " + at(stroke.points.front());
  for (size_t i = 1; i < stroke.points.size(); ++i) {
    const platform::Point a = stroke.points[i - 1], b = stroke.points[i];
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 4 + 1;
    for (int k = 1; k <= steps; ++k)
      events += "mouse move " + at({a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
  }
  return events + "mouse up left " + at(stroke.points.back());
}
