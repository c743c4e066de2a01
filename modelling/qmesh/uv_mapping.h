// The automatic texture mappings of quad-mesh charts: planar front, side and top, spherical and
// cylindrical, each over the box of the mesh's mapped vertices; and the mirror-mapping fold.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "modelling/qmesh/qmesh_records.h"
#include "platform/geometry/vec3.h"
#include "platform/math/angles.h"

// Starts empty (minimum 1e14, maximum -1e14).
struct MappingBox {
  Vec3 minimum{1.0e14f, 1.0e14f, 1.0e14f};
  Vec3 maximum{-1.0e14f, -1.0e14f, -1.0e14f};

  void Grow(const Vec3& p) {
    minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
    maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
  }
  void Grow(const MappingBox& other) {
    minimum = {std::min(minimum.x, other.minimum.x), std::min(minimum.y, other.minimum.y),
               std::min(minimum.z, other.minimum.z)};
    maximum = {std::max(maximum.x, other.maximum.x), std::max(maximum.y, other.maximum.y),
               std::max(maximum.z, other.maximum.z)};
  }
};

// Boxes of consecutive runs of points merged in run order: the box one pass over all the points grows,
// to the bit (an equal later value, such as -0 after 0, never replaces an earlier one).
inline MappingBox MergeInOrder(std::span<const MappingBox> boxes) {
  MappingBox merged;
  for (const MappingBox& box : boxes) merged.Grow(box);
  return merged;
}

struct TexturePoint {
  float u = 0, v = 0;
  bool operator==(const TexturePoint&) const = default;
};

namespace uv_mapping {

// The constants the program has always used. The guard keeps a flat box (all vertices in one plane) from
// dividing by zero.
inline constexpr float kGuard = 0.00001f;
inline constexpr float kInverseTwoPi = 1 / platform::kTwoPi;
inline constexpr float kTwoOverPi = 2 / platform::kPi;
static_assert(kInverseTwoPi == 0.15915494f && kTwoOverPi == 0.63661977f);

inline float Fraction(float x, float lo, float hi) { return (x - lo) / (hi - lo + kGuard); }

// The angle around the vertical axis through the box's centre, 0 to 1.
inline float AroundY(const Vec3& p, const MappingBox& box) {
  const float dx = p.x - (box.minimum.x + box.maximum.x) / 2, dz = p.z - (box.minimum.z + box.maximum.z) / 2;
  return (std::atan2(dx, dz) + platform::kPi) * kInverseTwoPi;
}

}  // namespace uv_mapping

// Types Front to Cylinder; any other type answers (0, 0). Inline: the rebuild maps every corner.
inline TexturePoint MapPoint(MappingType type, const Vec3& p, const MappingBox& box) {
  using namespace uv_mapping;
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
      return {AroundY(p, box), (platform::kHalfPi - std::atan2(p.y - lo.y, std::sqrt(dx * dx + dz * dz))) * kTwoOverPi};
    }
    case MappingType::Cylinder:
      return {AroundY(p, box), 1 - Fraction(p.y, lo.y, hi.y)};
    default:
      return {};
  }
}

// Both halves of a symmetric model share the left half of the map: u = |u - 0.5| * 2. A stored u so far
// out that the fold overflows takes 0, as an automatic mapping beyond the float range does.
inline float MirrorU(float u) {
  const float folded = (u < 0.5f ? 0.5f - u : u - 0.5f) * 2;
  return std::isfinite(folded) ? folded : 0;
}

// Types Front to Cylinder: computed from the position at every rebuild.
inline bool IsAutomatic(MappingType type) { return type >= MappingType::Front && type <= MappingType::Cylinder; }
