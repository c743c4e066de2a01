// The automatic texture mappings of quad-mesh charts: planar front, side and top, spherical and
// cylindrical, each over the box of the mesh's mapped vertices; and the mirror-mapping fold.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "core/vec3.h"
#include "modelling/qmesh/qmesh_records.h"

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

// Types Front to Cylinder; any other type answers (0, 0).
TexturePoint MapPoint(MappingType type, const Vec3& p, const MappingBox& box);

// Both halves of a symmetric model share the left half of the map: u = |u - 0.5| * 2. A stored u so far
// out that the fold overflows takes 0, as an automatic mapping beyond the float range does.
inline float MirrorU(float u) {
  const float folded = (u < 0.5f ? 0.5f - u : u - 0.5f) * 2;
  return std::isfinite(folded) ? folded : 0;
}

// Types Front to Cylinder: computed from the position at every rebuild.
inline bool IsAutomatic(MappingType type) { return type >= MappingType::Front && type <= MappingType::Cylinder; }
