// The orbit camera of a 3D view: its place on the screen, its matrices and its picking rays.
#pragma once

#include <cstdint>
#include <optional>

#include "core/redraw.h"
#include "core/view_types.h"
#include "platform/geometry/ray.h"
#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"

// Where the views live: the view area of the GUI manager (what the viewport fractions are fractions of)
// and the back buffer every view's projection is placed in. Kept current by the GUI manager's layout and
// by the device framework; a camera reads it at each call.
struct ScreenLayout {
  platform::Rect viewArea;
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
};
extern ScreenLayout g_screenLayout;

// A viewport rectangle in back-buffer pixels.
struct PixelRect {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  bool Empty() const { return !(Width() > 0 && Height() > 0); }
  // Borders included.
  bool Contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// View types of a camera: the perspective type for both perspective kinds, else the orthogonal side.
enum class CameraType : int32_t {
  Perspective = view_type::kPerspective,
  Front = view_type::kFront,
  Back = view_type::kBack,
  Left = view_type::kLeft,
  Right = view_type::kRight,
  Top = view_type::kTop,
  Bottom = view_type::kBottom,
};

// An orbit camera (yaw, pitch, distance and zoom around a target) and the fractions of the view area it
// draws in. Orthogonal views use the same camera far away with a very narrow field of view.
class ViewCamera {
 public:
  struct Fractions {
    float left = 0, right = 1, top = 0, bottom = 1;
  };

  ViewCamera() = default;
  ViewCamera(Fractions viewport, float distance, float pitch, float yaw, bool perspective, CameraType type,
             uint32_t extra = 0);

  void SetViewport(float left, float right, float top, float bottom);
  PixelRect ViewportPixelRect() const;

  // Rebuilds the matrices and the eye, look-at point and up vector; false (nothing changed) when the
  // viewport or the back buffer is empty.
  bool SetupTransforms();
  // Hands the matrices, the default material and the ambient light to the device and records them as the
  // current transforms.
  void ApplyTransforms(platform::Device& device) const;
  // Publishes up, right and viewing direction as the current view's axes.
  void PublishAxes() const;

  // The picking ray through a pixel; none for an empty viewport.
  std::optional<Ray> ScreenToRay(float px, float py) const;
  // As ScreenToRay, only for points inside the viewport (borders included); `ray` untouched otherwise.
  bool ScreenToRayInViewport(float px, float py, Ray& ray) const;
  // Where the picking ray meets the plane through the origin facing the camera; `point` untouched when
  // the pixel is outside the viewport or the ray runs along the plane.
  bool ScreenToPlanePoint(float px, float py, Vec3& point) const;
  // ScreenToPlanePoint at the current mouse position.
  bool MouseToPlanePoint(Vec3& point) const;
  bool IsCurrentView() const;
  // Turns an orthogonal camera to the opposite side.
  void FlipOpposite();

  float yaw = 0;
  float pitch = 0;
  Vec3 target{0, 0, 0};
  float zoom = 1.0f;
  float homeYaw = 0, homePitch = 0;
  Vec3 homeTarget{0, 0, 0};
  float homeZoom = 1.0f;
  float distance = 20.0f;
  bool perspective = true;
  CameraType viewType = CameraType::Perspective;
  int32_t viewIndex = 0;
  uint32_t extra = 0;

  const platform::Matrix& View() const { return view_; }
  const platform::Matrix& Projection() const { return projection_; }
  const platform::Matrix& World() const { return world_; }
  const Vec3& Eye() const { return eye_; }
  const Vec3& LookAt() const { return lookAt_; }
  const Vec3& Up() const { return up_; }
  const Fractions& Viewport() const { return viewport_; }

  // The vertical field of view for a zoom and distance, kept within kMinFieldOfView .. 80 degrees.
  static float FieldOfView(float zoom, float distance);
  // The narrowest field of view a camera draws with.
  static constexpr float kMinFieldOfView = 1e-9f;

 private:
  platform::Matrix view_, projection_, world_;
  Vec3 eye_{0, 0, -20}, lookAt_{0, 0, 0}, up_{0, 1, 0};
  Fractions viewport_;
};

// The opposite side of a camera type; perspective stays.
CameraType OppositeType(CameraType type);
// Places a projection built for a view's own rectangle into the whole back buffer, where the view's
// stencil keeps its drawing inside the rectangle.
platform::Matrix PlaceProjection(const platform::Matrix& projection, const PixelRect& rect, uint32_t backBufferWidth,
                                 uint32_t backBufferHeight);
