// A plane given by a point on it and its normal.
#include "core/plane.h"

#include <cmath>

#include "core/vec3_helpers.h"

bool Plane::IntersectRay(const Ray& ray, Vec3& hit) const {
  const Vec3 n = platform::Normalize(normal);
  const Vec3 d = platform::Normalize(ray.direction);
  const float facing = platform::Dot(n, d);
  if (std::fabs(facing) < kParallelTolerance) return false;
  hit = ray.origin + d * (platform::Dot(n, point - ray.origin) / facing);
  return true;
}
