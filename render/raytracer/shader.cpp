// Shading of one point by the box light.
#include "render/raytracer/shader.h"

#include <algorithm>
#include <cmath>

#include "platform/math/vector.h"

int Shader::Shade(const SurfacePoint& point) {
  using platform::Dot, platform::Normalize;
  const Vec3 sample = light_.Sample(random_);
  const Vec3 l = Normalize(sample - point.point);
  const float c = Dot(l, point.shadingNormal);
  int lit = 0;
  if (c > 0 && Dot(l, point.normal) > 0 && SeesLight(point, sample)) {
    lit = std::max(0, static_cast<int>(c * terms_.diffuse));
    if (terms_.specular > 0) {
      // A halfway vector turned away from the normal makes no highlight (an odd power would go negative).
      const float facing = std::max(0.0f, Dot(Normalize(l - point.direction), point.shadingNormal));
      lit += static_cast<int>(terms_.specular * std::pow(facing, terms_.exponent));
    }
  }
  const float ambient = (std::max(c * terms_.front, -c * terms_.back) + terms_.ambient) * 255;
  const int level = std::clamp(static_cast<int>(ambient), 0, 255);
  return std::max(level, lit);
}

bool Shader::SeesLight(const SurfacePoint& point, const Vec3& sample) {
  QueryRay shadow;
  shadow.origin = point.point + point.normal * shadowOffset_;
  shadow.direction = sample - shadow.origin;
  shadow.mask = ray_mask::kShadow;
  shadow.number = numbers_.Next();
  RayHit hit;
  // Along the unnormalised direction the light sample lies at t = 1: only what is nearer shadows the point.
  return !scene_.RayQuery(shadow, &hit) || hit.t >= 1;
}
