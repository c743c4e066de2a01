// The image plane of a view camera and the camera rays through it, with focus blur from a lens.
#pragma once

#include <cstdint>

#include "modelling/raycast/random_mt.h"
#include "modelling/raycast/ray_target.h"
#include "platform/geometry/vec3.h"
#include "platform/math/types.h"
#include "platform/status.h"

// The numbers of new rays, counted on from every earlier render, so the mailboxes of a kept scene never see a
// number come round again.
class RayNumbers {
 public:
  uint64_t Next() { return ++last_; }

 private:
  uint64_t last_ = 0;
};

// The plane at distance 1 from the eye: the direction to its top-left corner and its down and right edges.
struct ImagePlane {
  Vec3 corner;
  Vec3 down;
  Vec3 right;
  Vec3 eye;

  // From a camera's view matrix and p, the second diagonal element of its projection (the cotangent of half
  // the vertical field of view). The plane is half as high as the view's own field and square. A view
  // matrix without an inverse places no camera: the reason says so.
  static Result<ImagePlane> FromView(const platform::Matrix& view, float p);
  // The direction to image coordinates (u, v), 0..1 across and down.
  Vec3 Through(float u, float v) const { return corner + right * u + down * v; }
};

struct Lens {
  bool focusBlur = false;
  float focusDistance = 2.0f;
  float size = 0.01f;

  // A lens of no size blurs nothing: it draws no offsets, so the image is the one without focus blur.
  bool Blurs() const { return focusBlur && size != 0; }
};

// The camera ray (mask kCamera) to image coordinates (u, v). With a blurring lens the ray leaves a random point
// of the lens and passes the point in focus; two random numbers are drawn for it.
QueryRay CameraRay(const ImagePlane& plane, float u, float v, const Lens& lens, RandomMT& random, RayNumbers& numbers);
