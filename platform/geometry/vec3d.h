// Double-precision 3D vectors, for geometry whose float rounding would show: a circle through nearly
// collinear points has a far centre, and float arithmetic about it moves the points it writes.
#pragma once

#include <cmath>

#include "platform/geometry/vec3.h"

struct Vec3d {
  double x = 0, y = 0, z = 0;

  Vec3d() = default;
  Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit Vec3d(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
  Vec3 ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

  friend Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
};

inline double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
// Zero stays zero.
inline Vec3d Normalize(const Vec3d& a) {
  const double length = Length(a);
  return length > 0 ? a * (1.0 / length) : Vec3d{};
}
