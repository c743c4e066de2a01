// An axis-aligned box, and the ray-against-triangle test the pickers and ray machines share.
#pragma once

#include <cfloat>

#include "core/ray.h"

struct BoundingBox {
  // Empty: minimum above maximum on every axis.
  Vec3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
  Vec3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  // Ray (direction as stored) against triangle v0 v1 v2: barycentric u, v and ray parameter t on a hit.
  // No hit when the ray runs within the parallel tolerance of the triangle's plane. A negative t is still
  // a hit; callers that want only what lies ahead test it.
  static bool IntersectTriangle(const Ray& ray, const Vec3& v0, const Vec3& v1, const Vec3& v2, float& u, float& v,
                                float& t);
};
