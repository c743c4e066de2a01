// Turns between segments and circles through points, for curve normals and shape fitting.
#pragma once

#include <optional>

#include "platform/geometry/vec3.h"
#include "platform/geometry/vec3d.h"

// The rotation carrying b - a onto c - b as axis times angle (radians). Zero when the points are in line
// or two of them coincide.
Vec3 TurnVector(const Vec3& a, const Vec3& b, const Vec3& c);
// Points whose triangle is no higher than this fraction of its longest side lie in line: that much is
// the rounding of a straight stroke, not a bend.
inline constexpr double kCollinearHeight = 1e-4;

struct PreciseCircle {
  Vec3d centre;
  double radius = 0;
};

// The circle through three points, computed in double precision; none when they lie in line (as above)
// or two of them coincide.
std::optional<PreciseCircle> CircleThrough(const Vec3& p0, const Vec3& p1, const Vec3& p2);
// The same circle in floats; false when there is none.
bool CircleThrough3Points(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& centre, float& radius,
                          float& radius_squared);
