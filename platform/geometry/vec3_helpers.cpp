// Small vector helpers shared by picking, curves and the raytracer.
#include "platform/geometry/vec3_helpers.h"

#include <cmath>

void Vec3Normalize(Vec3& v) { v = platform::Normalize(v); }

Vec3 Vec3Transform(const Vec3& v, const platform::Matrix& m) {
  const platform::Vector4 t = platform::Transform(v, m);
  // w is dropped, not divided by.
  return {t.x, t.y, t.z};
}

// Subtracts v's part along u, which needs u of unit length. For example, v = (3, 4, 0) and u = (1,
// 0, 0) give 4.
float PerpendicularLength(const Vec3& v, const Vec3& u) { return platform::Length(v - u * platform::Dot(v, u)); }

float AbsDot(const Vec3& a, const Vec3& b) { return std::fabs(platform::Dot(a, b)); }

float Vec3Distance(const Vec3& a, const Vec3& b) { return platform::Length(a - b); }
