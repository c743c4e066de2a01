// Turns between segments and circles through points.
#include "core/curve_geometry.h"

#include <cmath>

#include "core/vec3_helpers.h"

Vec3 TurnVector(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 u = b - a;
  const Vec3 w = c - b;
  const float lengths = platform::Length(u) * platform::Length(w);
  if (lengths == 0.0f) return {};
  const Vec3 axis = platform::Cross(u, w) / lengths;
  const float s = platform::Length(axis);
  if (s == 0.0f) return axis;
  const float angle = std::atan2(s, platform::Dot(u, w) / lengths);
  return axis * (angle / s);
}

bool CircleThrough3Points(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& centre, float& radius,
                          float& radius_squared) {
  // A frame in the points' plane: x along p0->p1, y perpendicular to it in the plane.
  const Vec3 x_axis = platform::Normalize(p1 - p0);
  const Vec3 normal = platform::Normalize(platform::Cross(p1 - p0, p2 - p0));
  if (platform::LengthSquared(x_axis) == 0.0f || platform::LengthSquared(normal) == 0.0f) return false;
  const Vec3 y_axis = platform::Cross(normal, x_axis);
  const float x1 = platform::Dot(p1 - p0, x_axis), y1 = platform::Dot(p1 - p0, y_axis);
  const float x2 = platform::Dot(p2 - p0, x_axis), y2 = platform::Dot(p2 - p0, y_axis);
  // Perpendicular bisectors of q0q1 and q0q2 (q0 is the frame's origin).
  const float m1x = x1 * 0.5f, m1y = y1 * 0.5f, d1x = y1, d1y = -x1;
  const float m2x = x2 * 0.5f, m2y = y2 * 0.5f, d2x = y2, d2y = -x2;
  const float denominator = d1x * d2y - d1y * d2x;
  if (std::fabs(denominator) < kParallelTolerance) return false;
  const float s = ((m2x - m1x) * d2y - (m2y - m1y) * d2x) / denominator;
  const float cx = m1x + s * d1x, cy = m1y + s * d1y;
  centre = p0 + x_axis * cx + y_axis * cy;
  radius = Vec3Distance(centre, p0);
  radius_squared = radius * radius;
  return true;
}
