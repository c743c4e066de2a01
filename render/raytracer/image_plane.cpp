// Image plane and camera rays.
#include "render/raytracer/image_plane.h"

#include "platform/math/matrix.h"

Result<ImagePlane> ImagePlane::FromView(const platform::Matrix& view, float p) {
  // The inverse view matrix holds the camera's axes in its rows and the eye in the last.
  const std::optional<platform::Matrix> inverse = platform::MatrixInverse(view);
  if (!inverse) return Status::Error("the camera's view matrix has no inverse");
  const platform::Matrix& world = *inverse;
  const Vec3 right{world.m[0][0], world.m[0][1], world.m[0][2]};
  const Vec3 up{world.m[1][0], world.m[1][1], world.m[1][2]};
  const Vec3 forward{world.m[2][0], world.m[2][1], world.m[2][2]};
  // With p = 1, h = 0.5: the corner is forward + 0.5 up - 0.5 right, and u and v in 0..1 sweep
  // right and down across -0.5..0.5.
  const float h = 0.5f / p;
  return ImagePlane{
      forward + up * h - right * h, up * (-2 * h), right * (2 * h), {world.m[3][0], world.m[3][1], world.m[3][2]}};
}

QueryRay CameraRay(const ImagePlane& plane, float u, float v, const Lens& lens, RandomMT& random, RayNumbers& numbers) {
  QueryRay ray;
  ray.mask = ray_mask::kCamera;
  if (!lens.Blurs()) {
    ray.origin = plane.eye;
    ray.direction = plane.Through(u, v);
  } else {
    // The focus point is focusDistance times the through direction from the eye, so it scales with
    // that direction's length.
    const Vec3 focus = plane.eye + plane.Through(u, v) * lens.focusDistance;
    const float r1 = random.Next(), r2 = random.Next();
    const Vec3 offset = (plane.down * (r1 - 0.5f) + plane.right * (r2 - 0.5f)) * (lens.size * 5);
    ray.origin = plane.eye + offset;
    // Aiming every lens origin at the same focus point keeps things at that distance sharp while
    // nearer and farther ones blur.
    ray.direction = focus - ray.origin;
  }
  // Each ray takes a fresh number after any random draws.
  ray.number = numbers.Next();
  return ray;
}
