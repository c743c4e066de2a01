// The ray-against-triangle test the pickers and ray machines share.
#pragma once

#include "platform/geometry/ray.h"

// Ray (direction as stored) against triangle v0 v1 v2: barycentric u, v and ray parameter t on a hit.
// No hit when the ray runs within the parallel tolerance of the triangle's plane. A negative t is still
// a hit; callers that want only what lies ahead test it.
bool IntersectRayTriangle(const Ray& ray, const Vec3& v0, const Vec3& v1, const Vec3& v2, float& u, float& v, float& t);
