// Ray against triangle after Moller and Trumbore (1997).
#include "platform/geometry/ray_triangle.h"

#include <cmath>

#include "platform/geometry/vec3_helpers.h"

bool IntersectRayTriangle(const Ray& ray, const Vec3& v0, const Vec3& v1, const Vec3& v2, float& u, float& v,
                          float& t) {
  // Solves origin + t * direction = v0 + u * e1 + v * e2 by Cramer's rule. A near-zero det means
  // the direction lies in the plane. Either winding hits, since det may be negative.
  const Vec3 e1 = v1 - v0;
  const Vec3 e2 = v2 - v0;
  const Vec3 p = platform::Cross(ray.direction, e2);
  const float det = platform::Dot(e1, p);
  if (std::fabs(det) < kParallelTolerance) return false;
  const float inv = 1.0f / det;
  const Vec3 s = ray.origin - v0;
  const float hit_u = platform::Dot(s, p) * inv;
  // Testing u early avoids the second cross product; t is in units of the stored direction.
  if (hit_u < 0.0f || hit_u > 1.0f) return false;
  const Vec3 q = platform::Cross(s, e1);
  const float hit_v = platform::Dot(ray.direction, q) * inv;
  if (hit_v < 0.0f || hit_u + hit_v > 1.0f) return false;
  u = hit_u;
  v = hit_v;
  t = platform::Dot(e2, q) * inv;
  return true;
}
