// Perspective and camera views: their start camera, and the camera view's marker-driven set-up.
#include "render/views/view_perspective.h"

#include <algorithm>
#include <cmath>

#include "draw/view_axes.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "render/views/view_scene.h"

namespace {
// A marker may widen the view past the orbit camera's limit, never to a half turn.
constexpr float kMaxMarkerFieldOfView = 3.0f;
// Below this length a direction is taken as none.
constexpr float kTiny = 1e-6f;
// A view whose direction is this close to the vertical (the sine of the angle between them) looks straight
// down or up: the world's up then lies along the view and cannot say which way is up in the picture.
constexpr float kNearlyVertical = 1e-3f;

// The world's up, or for a view straight down or up the up of the Top or Bottom view: towards +z looking
// down, towards -z looking up.
Vec3 PictureUp(const Vec3& eye, const Vec3& lookAt) {
  const Vec3 worldUp{0, 1, 0};
  const Vec3 direction = platform::Normalize(lookAt - eye);
  if (platform::Length(platform::Cross(direction, worldUp)) >= kNearlyVertical) return worldUp;
  return {0, 0, direction.y < 0 ? 1.0f : -1.0f};
}

ViewCamera StartCamera() { return ViewCamera({0, 1, 0, 1}, 20.0f, 0.0f, 0.0f, true, CameraType::Perspective); }
}  // namespace

PerspectiveView::PerspectiveView(ViewScene& scene, int number) : View3D(scene, number) {
  viewName_ = "Perspective";
  viewType_ = view_type::kPerspective;
}

void PerspectiveView::SetViewType(int type) {
  viewType_ = type;
  ReplaceCamera(StartCamera());
}

CameraView::CameraView(ViewScene& scene, int number) : PerspectiveView(scene, number) { viewName_ = "Camera"; }

CameraView::Placement CameraView::Place() const {
  Placement place;
  std::optional<Vec3> fov;
  if (auto p = Scene().NamedObjectCentre("LOOKAT")) place.lookAt = *p;
  if (auto p = Scene().NamedObjectCentre("CAMERA")) place.eye = *p;
  fov = Scene().NamedObjectCentre("FOV");
  if (platform::Length(place.lookAt - place.eye) < kTiny) place = Placement{};
  place.up = PictureUp(place.eye, place.lookAt);
  place.fieldOfView = ViewCamera::FieldOfView(camera_.zoom, camera_.distance);
  if (fov && platform::Length(*fov - place.eye) >= kTiny) {
    const Vec3 ahead = platform::Normalize(place.lookAt - place.eye);
    const Vec3 towards = platform::Normalize(*fov - place.eye);
    const float angle = std::acos(std::clamp(platform::Dot(ahead, towards), -1.0f, 1.0f));
    place.fieldOfView = std::clamp(2.0f * angle, ViewCamera::kMinFieldOfView, kMaxMarkerFieldOfView);
  }
  return place;
}

void CameraView::SetupCamera(platform::Device& device) {
  camera_.SetViewport(fractionLeft_, fractionRight_, fractionTop_, fractionBottom_);
  const PixelRect rect = camera_.ViewportPixelRect();
  if (!camera_.SetupTransforms() || rect.Empty()) return;
  const Placement place = Place();
  const platform::Matrix view = platform::MatrixLookAtLH(place.eye, place.lookAt, place.up);
  const platform::Matrix projection =
      PlaceProjection(platform::MatrixPerspectiveFovLH(place.fieldOfView, rect.Width() / rect.Height(), kNear, kFar),
                      rect, g_screenLayout.backBufferWidth, g_screenLayout.backBufferHeight);
  // The orbit camera's hand-over sets material, light and fog; the marker camera's matrices replace its own.
  camera_.ApplyTransforms(device);
  device.SetTransform(platform::TransformKind::View, view);
  device.SetTransform(platform::TransformKind::Projection, projection);
  g_currentTransforms.view = view;
  g_currentTransforms.projection = projection;
  ViewAxes axes;
  axes.direction = platform::Normalize(place.lookAt - place.eye);
  axes.right = platform::Normalize(platform::Cross(axes.direction, place.up));
  axes.up = platform::Normalize(platform::Cross(axes.right, axes.direction));
  PublishViewAxes(axes);
}

namespace {

float Cotangent(float halfAngle) { return 1 / std::tan(halfAngle); }

}  // namespace

CameraFrame FrameOf(const PerspectiveView& view) {
  const ViewCamera& camera = view.Camera();
  return {camera.View(), Cotangent(ViewCamera::FieldOfView(camera.zoom, camera.distance) / 2)};
}

CameraFrame FrameOf(const CameraView& view) {
  const CameraView::Placement place = view.Place();
  return {platform::MatrixLookAtLH(place.eye, place.lookAt, place.up), Cotangent(place.fieldOfView / 2)};
}
