// Dab spacing along a stroke: the carry is the distance still to travel before the next dab, so dabs stay
// evenly spaced across the ends of the segments a stroke arrives in.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "render/painting/paint_pixels.h"

class StrokeSpacing {
 public:
  // The smallest spacing kept, so a degenerate brush or map cannot ask for endless dabs.
  static constexpr float kMinSpacing = 1e-6f;

  // A new stroke: the first dab falls on its first point.
  void Restart(float spacing) {
    spacing_ = std::isfinite(spacing) && spacing > kMinSpacing ? spacing : kMinSpacing;
    carry_ = 0;
  }
  float Spacing() const { return spacing_; }
  float Carry() const { return carry_; }

  // Lays the dabs of the segment from a to b at start + direction i spacing, i = 0 .. n, starting the
  // carry's length along it; the carry becomes the distance past b to the next dab. A segment not longer
  // than the carry lays none and shortens the carry. True when dabs were laid.
  template <typename Dab>
  bool Run(TexturePoint a, TexturePoint b, Dab&& dab) {
    const float du = b.u - a.u, dv = b.v - a.v;
    const float length = std::sqrt(du * du + dv * dv);
    if (!(length > carry_)) {
      carry_ -= length;
      return false;
    }
    const float ux = du / length, uy = dv / length;
    TexturePoint start = a;
    float remaining = length;
    if (carry_ > 0) {
      start = {a.u + ux * carry_, a.v + uy * carry_};
      remaining = length - carry_;
    }
    const float n = std::floor(remaining / spacing_);
    carry_ = spacing_ - (remaining - n * spacing_);
    for (long i = 0; i <= static_cast<long>(n); ++i) {
      const float along = static_cast<float>(i) * spacing_;
      dab(TexturePoint{start.u + ux * along, start.v + uy * along});
    }
    return true;
  }

 private:
  float spacing_ = 0.001f;
  float carry_ = 0;
};

// The segments a stroke step is run as: a step across the u seam the short way (from above 0.75 to below
// 0.25, or back) becomes two, each reaching past the seam to the other's point moved by one whole map.
struct StrokeSegment {
  TexturePoint from, to;
};
struct StrokeSteps {
  std::array<StrokeSegment, 2> segments;
  std::size_t count = 1;
  bool wraps = false;
};

inline StrokeSteps StepsOf(TexturePoint a, TexturePoint b) {
  StrokeSteps steps;
  if ((a.u > 0.75f && b.u < 0.25f) || (a.u < 0.25f && b.u > 0.75f)) {
    const float shift = a.u > b.u ? 1.0f : -1.0f;
    steps.segments = {StrokeSegment{{a.u - shift, a.v}, b}, StrokeSegment{a, {b.u + shift, b.v}}};
    steps.count = 2;
    steps.wraps = true;
  } else {
    steps.segments[0] = {a, b};
  }
  return steps;
}
