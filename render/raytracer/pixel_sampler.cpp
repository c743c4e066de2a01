// Camera and surface samples.
#include "render/raytracer/pixel_sampler.h"

int CameraSampler::Sample(float u, float v) {
  const QueryRay ray = CameraRay(plane_, u, v, lens_, random_, numbers_);
  RayHit hit;
  if (!scene_.RayQuery(ray, &hit)) return 0;
  // Shade is passed the hit resolved against its own ray.
  return shader_.Shade(hit.Resolve(ray));
}

int BakeSampler::Sample(float u, float v) {
  SurfacePoint point;
  if (!surface_.Evaluate(u, v, point.point, point.normal)) return 0;
  // Baked points have no separate shading normal, so the geometric one serves.
  point.shadingNormal = point.normal;
  point.direction = kViewDirection;
  return shader_.Shade(point);
}
