// The views the raytracer looks through. Their owner implements this and hands it over once.
#pragma once

class PerspectiveView;
class CameraView;

class RaytraceViews {
 public:
  // Null when there is none.
  virtual const PerspectiveView* Perspective() const = 0;
  virtual const CameraView* Camera() const = 0;

 protected:
  ~RaytraceViews() = default;
};
