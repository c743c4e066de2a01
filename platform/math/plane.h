// Plane helpers in the shape of the Direct3D utility library; a plane is a*x + b*y + c*z + d = 0.
#pragma once

#include <optional>

#include "platform/math/types.h"

namespace platform {

Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal);
// Through three points, normal (b - a) x (c - a) normalised; collinear points give the zero plane.
Plane PlaneFromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
// Scaled so that (a, b, c) has unit length; a plane with a zero normal stays zero.
Plane PlaneNormalize(const Plane& p);
// a*x + b*y + c*z + d: the signed distance when the plane is normalised.
float PlaneDotCoord(const Plane& p, const Vector3& v);
// a*x + b*y + c*z: the normal's part of a direction.
float PlaneDotNormal(const Plane& p, const Vector3& v);
// Where the line through `from` and `to` (extended both ways) meets the plane; nothing when parallel.
std::optional<Vector3> PlaneIntersectLine(const Plane& p, const Vector3& from, const Vector3& to);

}  // namespace platform
