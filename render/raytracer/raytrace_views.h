// The cameras the raytracer looks through. Their owner implements this and hands it over once.
#pragma once

#include <optional>

#include "platform/math/types.h"

// A camera as the image plane needs it: its view matrix and p, the cotangent of half its vertical field of view.
struct CameraFrame {
  platform::Matrix view;
  float p = 1;
};

class RaytraceViews {
 public:
  // The perspective view's orbit camera; none when the view is not there.
  virtual std::optional<CameraFrame> PerspectiveFrame() const = 0;
  // The camera view as its marker objects place it; none when the view is not there.
  virtual std::optional<CameraFrame> CameraViewFrame() const = 0;

 protected:
  ~RaytraceViews() = default;
};
