// Planar, spherical and cylindrical texture coordinates, with the constants the program has always used.
#include "modelling/qmesh/uv_mapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a flat box (all vertices in one plane) from dividing by zero.
constexpr float kGuard = 0.00001f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoOverPi = 0.63661977f;

float Fraction(float x, float lo, float hi) { return (x - lo) / (hi - lo + kGuard); }

// The angle around the vertical axis through the box's centre, 0 to 1.
float AroundY(const Vec3& p, const MappingBox& box) {
  const float dx = p.x - (box.minimum.x + box.maximum.x) / 2, dz = p.z - (box.minimum.z + box.maximum.z) / 2;
  return (std::atan2(dx, dz) + kPi) * kInverseTwoPi;
}

}  // namespace

TexturePoint MapPoint(MappingType type, const Vec3& p, const MappingBox& box) {
  const Vec3 &lo = box.minimum, &hi = box.maximum;
  switch (type) {
    case MappingType::Front:
      return {Fraction(p.x, lo.x, hi.x), 1 - Fraction(p.y, lo.y, hi.y)};
    case MappingType::Side:
      return {Fraction(p.z, lo.z, hi.z), 1 - Fraction(p.y, lo.y, hi.y)};
    case MappingType::Top:
      return {Fraction(p.x, lo.x, hi.x), 1 - Fraction(p.z, lo.z, hi.z)};
    case MappingType::Sphere: {
      const float dx = p.x - (lo.x + hi.x) / 2, dz = p.z - (lo.z + hi.z) / 2;
      return {AroundY(p, box), (kHalfPi - std::atan2(p.y - lo.y, std::sqrt(dx * dx + dz * dz))) * kTwoOverPi};
    }
    case MappingType::Cylinder:
      return {AroundY(p, box), 1 - Fraction(p.y, lo.y, hi.y)};
    default:
      return {};
  }
}
