// Small vector helpers shared by picking, curves and the raytracer.
#pragma once

#include "platform/geometry/vec3.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

// Normalises in place; a zero vector stays zero.
void Vec3Normalize(Vec3& v);
inline bool InRange(float a, float lo, float hi) { return lo <= a && a <= hi; }
// x, y, z of (v, 1) * m, without division by w.
Vec3 Vec3Transform(const Vec3& v, const platform::Matrix& m);
// Length of v - (v . u) u: the length of v as seen along the unit direction u.
float PerpendicularLength(const Vec3& v, const Vec3& u);
// |a . b|: the length of a travelled along the unit direction b.
float AbsDot(const Vec3& a, const Vec3& b);
float Vec3Distance(const Vec3& a, const Vec3& b);
