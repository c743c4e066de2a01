// Hits resolved into shading points.
#include "modelling/raycast/ray_target.h"
#include "platform/math/vector.h"

SurfacePoint RayHit::Resolve(const QueryRay& ray) const {
  using platform::Dot, platform::Normalize;
  SurfacePoint resolved;
  resolved.point = ray.origin + ray.direction * t;
  resolved.normal = Dot(normal, ray.direction) > 0 ? -normal : normal;
  // The shading normal has its own sign test, so it may be flipped even when the face normal is
  // not.
  resolved.shadingNormal = Normalize(Dot(shadingNormal, ray.direction) > 0 ? -shadingNormal : shadingNormal);
  resolved.direction = Normalize(ray.direction);
  return resolved;
}
