// What the passes sample: a grey level at image coordinates, seen through the camera or read off the surface
// being baked.
#pragma once

#include "render/raytracer/bake_surface.h"
#include "render/raytracer/image_plane.h"
#include "render/raytracer/shader.h"

class PixelSampler {
 public:
  virtual ~PixelSampler() = default;
  // The level at (u, v), 0..1 across and down the image: 0 and up, 0 where there is nothing.
  virtual int Sample(float u, float v) = 0;
};

// Camera rays into the scene; a ray that hits nothing gives 0.
class CameraSampler : public PixelSampler {
 public:
  CameraSampler(RayCell& scene, const ImagePlane& plane, const Lens& lens, Shader& shader, RandomMT& random,
                RayNumbers& numbers)
      : scene_(scene), plane_(plane), lens_(lens), shader_(shader), random_(random), numbers_(numbers) {}
  int Sample(float u, float v) override;

 private:
  RayCell& scene_;
  const ImagePlane& plane_;
  const Lens& lens_;
  Shader& shader_;
  RandomMT& random_;
  RayNumbers& numbers_;
};

// Points of the surface being baked, lit as seen from a fixed direction (the highlight is off when baking).
class BakeSampler : public PixelSampler {
 public:
  static constexpr Vec3 kViewDirection{0, 0, 1};

  BakeSampler(const BakeSurface& surface, Shader& shader) : surface_(surface), shader_(shader) {}
  int Sample(float u, float v) override;

 private:
  const BakeSurface& surface_;
  Shader& shader_;
};
