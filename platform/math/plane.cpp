// Plane helpers in the shape of the Direct3D utility library.
#include "platform/math/plane.h"

#include <cmath>

#include "platform/math/vector.h"

namespace platform {

Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal) {
  // d = -(point . normal) puts `point` on the plane; the normal is used as given and is not
  // normalised.
  return {normal.x, normal.y, normal.z, -Dot(point, normal)};
}

Plane PlaneFromPoints(const Vector3& a, const Vector3& b, const Vector3& c) {
  return PlaneFromPointNormal(a, Normalize(Cross(b - a, c - a)));
}

Plane PlaneNormalize(const Plane& p) {
  const float length = Length(Vector3{p.a, p.b, p.c});
  if (length == 0.0f) return Plane{};
  const float k = 1.0f / length;
  // A length so small that its reciprocal overflows is treated like zero.
  if (!std::isfinite(k)) return Plane{};
  return {p.a * k, p.b * k, p.c * k, p.d * k};
}

float PlaneDotCoord(const Plane& p, const Vector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

float PlaneDotNormal(const Plane& p, const Vector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }

std::optional<Vector3> PlaneIntersectLine(const Plane& p, const Vector3& from, const Vector3& to) {
  const Vector3 direction = to - from;
  const float denominator = PlaneDotNormal(p, direction);
  if (denominator == 0.0f) return std::nullopt;
  // t is 0 at `from` and 1 at `to` and is not clamped: for plane z = 0, from z = 2 and to z = 1
  // give t = 2 and the point z = 0. Equal `from` and `to` give a zero denominator and nothing.
  const float t = -PlaneDotCoord(p, from) / denominator;
  if (!std::isfinite(t)) return std::nullopt;
  return from + direction * t;
}

}  // namespace platform
