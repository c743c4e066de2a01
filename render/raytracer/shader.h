// The raytracer's lighting: one soft-shadowed box light with a diffuse and a specular term, and an ambient
// term that differs on the side facing the light and the side turned away from it.
#pragma once

#include "modelling/raycast/random_mt.h"
#include "modelling/raycast/ray_cell.h"
#include "render/raytracer/box_light.h"
#include "render/raytracer/image_plane.h"

struct LightingTerms {
  float ambient = 0.1f;
  float back = 0.2f;    // ambient added where the light is behind the surface
  float front = 0.12f;  // ambient added where it is in front
  float diffuse = 200;
  float specular = 200;  // 0 leaves out the highlight (baking)
  float exponent = 30;
};

class Shader {
 public:
  // `shadowOffset` lifts shadow rays off the surface, so a surface never shadows itself.
  Shader(RayCell& scene, const BoxLight& light, const LightingTerms& terms, float shadowOffset, RandomMT& random,
         RayNumbers& numbers)
      : scene_(scene), light_(light), terms_(terms), shadowOffset_(shadowOffset), random_(random), numbers_(numbers) {}

  // The grey level of a point (0 and up; callers clamp to 255): the larger of the ambient level and the light
  // reaching the point from one light sample, which one shadow ray decides.
  int Shade(const SurfacePoint& point);

 private:
  // Nothing lies between the point, lifted along its face normal, and the light sample.
  bool SeesLight(const SurfacePoint& point, const Vec3& sample);

  RayCell& scene_;
  const BoxLight& light_;
  const LightingTerms& terms_;
  float shadowOffset_;
  RandomMT& random_;
  RayNumbers& numbers_;
};
