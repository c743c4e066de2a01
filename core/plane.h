// A plane given by a point on it and its normal, for dragging points along a surface.
#pragma once

#include "core/ray.h"

struct Plane {
  Vec3 point;
  Vec3 normal;

  // Where the ray's line meets the plane (hits behind the origin count); false when the ray runs parallel
  // to it, or the normal or direction is zero.
  bool IntersectRay(const Ray& ray, Vec3& hit) const;
};
