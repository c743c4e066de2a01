// Turns between segments and circles through points.
#include "platform/geometry/curve_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/vec3_helpers.h"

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

std::optional<PreciseCircle> CircleThrough(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  const Vec3d origin(p0);
  const Vec3d a = Vec3d(p1) - origin, b = Vec3d(p2) - origin;
  const Vec3d normal = Cross(a, b);
  const double area2 = Length(normal);
  const double longest2 = std::max({Dot(a, a), Dot(b, b), Dot(a - b, a - b)});
  // Twice the area over the longest side is the triangle's height on that side.
  if (!(area2 > kCollinearHeight * longest2)) return std::nullopt;
  // The circumcentre relative to p0: (|a|^2 b - |b|^2 a) x (a x b) / (2 |a x b|^2).
  const Vec3d offset = Cross(b * Dot(a, a) - a * Dot(b, b), normal) * (0.5 / Dot(normal, normal));
  return PreciseCircle{origin + offset, Length(offset)};
}

bool CircleThrough3Points(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& centre, float& radius,
                          float& radius_squared) {
  const std::optional<PreciseCircle> circle = CircleThrough(p0, p1, p2);
  if (!circle) return false;
  centre = circle->centre.ToFloat();
  radius = static_cast<float>(circle->radius);
  radius_squared = static_cast<float>(circle->radius * circle->radius);
  return true;
}
