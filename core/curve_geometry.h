// Turns between segments and circles through points, for curve normals and shape fitting.
#pragma once

#include "core/vec3.h"

// The rotation carrying b - a onto c - b as axis times angle (radians). Zero when the points are in line
// or two of them coincide.
Vec3 TurnVector(const Vec3& a, const Vec3& b, const Vec3& c);
// The circle through three points; false when they are collinear (or coincide).
bool CircleThrough3Points(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& centre, float& radius,
                          float& radius_squared);
