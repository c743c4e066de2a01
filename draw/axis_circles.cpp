// The warp-size gizmo's circles.
#include "draw/axis_circles.h"

#include <cmath>

#include "draw/line_batch.h"

void DrawAxisCircles(PrimitiveBatch& lines, const Vec3& centre, float radius, platform::Color colour) {
  constexpr int kSegments = 16;
  constexpr float kStep = 0.3926991f;  // pi / 8
  // The two directions each circle's plane is spanned by: x-y, z-y and z-x.
  const Vec3 planes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}}};
  for (const auto& plane : planes) {
    auto at = [&](int i) {
      const float a = kStep * static_cast<float>(i);
      return centre + plane[0] * (radius * std::cos(a)) + plane[1] * (radius * std::sin(a));
    };
    for (int i = 0; i < kSegments; ++i) lines.AddLine(at(i), at(i + 1), colour);
  }
}
