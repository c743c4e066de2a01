// The perspective view (free orbit camera) and the camera view (steered by the scene's marker objects).
#pragma once

#include "render/raytracer/raytrace_views.h"
#include "render/views/view_3d.h"

class PerspectiveView : public View3D {
 public:
  PerspectiveView(ViewScene& scene, int number);
  bool AlwaysRedraw() const override { return true; }
  bool RestoresOrientation() const override { return false; }
  // Any type: the type is stored and the camera returns to its start.
  void SetViewType(int type) override;
};

// Looks from the "CAMERA" object towards the "LOOKAT" object, with the field of view set by "FOV".
class CameraView : public PerspectiveView {
 public:
  static constexpr float kNear = 0.001f;
  static constexpr float kFar = 40.0f;

  CameraView(ViewScene& scene, int number);
  bool RestoresOrientation() const override { return true; }
  void SetupCamera(platform::Device& device) override;

  // Where the camera stands and looks from the scene's markers (defaults without them, or when a marker
  // sits on the camera position), which way is up in its picture, and the vertical field of view.
  struct Placement {
    Vec3 eye{0, 0, -20};
    Vec3 lookAt{0, 0, 1};
    Vec3 up{0, 1, 0};
    float fieldOfView = 0;
  };
  Placement Place() const;
};

// The camera frame of a view's orbit camera, and of the camera view as its marker objects place it.
CameraFrame FrameOf(const PerspectiveView& view);
CameraFrame FrameOf(const CameraView& view);
