// The orbit camera of the 3D views and the picking rays.
#include "draw/view_camera.h"

#include <algorithm>
#include <cmath>

#include "core/input_handler.h"
#include "draw/view_axes.h"
#include "platform/geometry/vec3_helpers.h"
#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

using namespace platform;

// Read by the viewport, projection and picking code below; a zero back-buffer width or height
// makes SetupTransforms and ScreenToRay fail.
ScreenLayout g_screenLayout;

namespace {
// The widest angle FieldOfView returns, in radians.
constexpr float kMaxFieldOfView = 1.3962635f;
}  // namespace

// Front/Back, Left/Right and Top/Bottom swap with each other; any other type maps to itself.
CameraType OppositeType(CameraType type) {
  switch (type) {
    case CameraType::Front:
      return CameraType::Back;
    case CameraType::Back:
      return CameraType::Front;
    case CameraType::Left:
      return CameraType::Right;
    case CameraType::Right:
      return CameraType::Left;
    case CameraType::Top:
      return CameraType::Bottom;
    case CameraType::Bottom:
      return CameraType::Top;
    default:
      return type;
  }
}

ViewCamera::ViewCamera(Fractions viewport, float distance_, float pitch_, float yaw_, bool perspective_,
                       CameraType type, uint32_t extra_)
    : yaw(yaw_),
      pitch(pitch_),
      homeYaw(yaw_),
      homePitch(pitch_),
      distance(distance_),
      perspective(perspective_),
      viewType(type),
      extra(extra_),
      viewport_(viewport) {}

void ViewCamera::SetViewport(float left, float right, float top, float bottom) {
  viewport_ = {left, right, top, bottom};
}

// The viewport fractions are scaled into the screen's view area. For example, an area spanning
// 0..800 across with fractions 0.5..1 gives pixels 400..800.
PixelRect ViewCamera::ViewportPixelRect() const {
  const Rect& area = g_screenLayout.viewArea;
  const float w = static_cast<float>(area.right - area.left), h = static_cast<float>(area.bottom - area.top);
  const float l = static_cast<float>(area.left), t = static_cast<float>(area.top);
  return {l + w * viewport_.left, l + w * viewport_.right, t + h * viewport_.top, t + h * viewport_.bottom};
}

// The angle grows with zoom and shrinks with distance, clamped between kMinFieldOfView and
// kMaxFieldOfView. For example, zoom 1 at distance 20 gives 1/20 * 5 * 0.785 ≈ 0.196 radians
// before clamping.
float ViewCamera::FieldOfView(float zoom, float distance) {
  const float fov = std::max(kMinFieldOfView, zoom / distance * 5.0f * (platform::kPi / 4));
  // NaN (a zero distance with zero zoom) falls to the narrowest view rather than spreading.
  if (std::isnan(fov)) return kMinFieldOfView;
  return std::min(fov, kMaxFieldOfView);
}

// Squeezes a full-screen projection into the viewport's part of the back buffer. For example, with
// an 800-wide buffer and a rect spanning 400..800, x is scaled by 0.5 and shifted by (1200 - 800)
// / 800 = 0.5, so clip x -1..1 lands on 0..1, the right half.
Matrix PlaceProjection(const Matrix& projection, const PixelRect& rect, uint32_t backBufferWidth,
                       uint32_t backBufferHeight) {
  const float wb = static_cast<float>(backBufferWidth), hb = static_cast<float>(backBufferHeight);
  Matrix placed = projection;
  placed.m[0][0] *= rect.Width() / wb;
  placed.m[1][1] *= rect.Height() / hb;
  return placed * MatrixTranslation(((rect.left + rect.right) - wb) / wb, (hb - (rect.top + rect.bottom)) / hb, 0);
}

// Caches the world, view and projection matrices that ApplyTransforms, PublishAxes and the picking
// methods read, so it must run before them. On failure it returns false and leaves the cached
// matrices as they were.
bool ViewCamera::SetupTransforms() {
  const PixelRect rect = ViewportPixelRect();
  if (rect.Empty() || g_screenLayout.backBufferWidth == 0 || g_screenLayout.backBufferHeight == 0) return false;
  world_ = MatrixIdentity();
  // The depth range is 80 units centred on the target, with the near plane held at 1 or more. For
  // example, distance 30 gives near max(1, -10) = 1 and far 70.
  const float nearPlane = std::max(1.0f, distance - 40.0f), farPlane = distance + 40.0f;
  projection_ = PlaceProjection(
      MatrixPerspectiveFovLH(FieldOfView(zoom, distance), rect.Width() / rect.Height(), nearPlane, farPlane), rect,
      g_screenLayout.backBufferWidth, g_screenLayout.backBufferHeight);
  // The eye sits `distance` behind the target along the rotated -z axis: pitch is applied first,
  // then yaw.
  const Matrix rotation = MatrixRotationX(pitch) * MatrixRotationY(yaw);
  eye_ = TransformCoord({0, 0, -distance}, rotation) + target;
  lookAt_ = TransformCoord({0, 0, 0}, rotation) + target;
  up_ = TransformNormal({0, 1, 0}, rotation);
  view_ = MatrixLookAtLH(eye_, lookAt_, up_);
  return true;
}

void ViewCamera::ApplyTransforms(Device& device) const {
  g_currentTransforms = {world_, view_, projection_};
  device.SetTransform(TransformKind::World, world_);
  device.SetTransform(TransformKind::Projection, projection_);
  device.SetTransform(TransformKind::View, view_);
  device.SetRenderState(RenderState::FogEnable, 0u);
  Material material;
  material.diffuse = {1, 1, 1, 1};
  material.ambient = {1, 1, 1, 0};
  material.specular = {1, 1, 1, 1};
  material.emissive = {0, 0, 0, 0};
  material.power = 20.0f;
  device.SetMaterial(material);
  device.SetRenderState(RenderState::Ambient, 0x00040404u);
}

// Right is the viewing direction crossed with up, the order ViewAxes documents.
void ViewCamera::PublishAxes() const {
  ViewAxes axes;
  axes.up = Normalize(up_);
  axes.direction = Normalize(lookAt_ - eye_);
  axes.right = Normalize(Cross(axes.direction, axes.up));
  PublishViewAxes(axes);
}

// Undoes PlaceProjection: the pixel becomes -1..1 within the rect, is divided by the projection
// scale, and is multiplied by w/wb (or h/hb) to remove the viewport squeeze. That gives a
// view-space direction with z = 1, which the inverse view's rows rotate into world space; the
// inverse view's translation row is the eye.
std::optional<Ray> ViewCamera::ScreenToRay(float px, float py) const {
  const PixelRect rect = ViewportPixelRect();
  const float wb = static_cast<float>(g_screenLayout.backBufferWidth);
  const float hb = static_cast<float>(g_screenLayout.backBufferHeight);
  if (rect.Empty() || wb == 0 || hb == 0 || projection_.m[0][0] == 0 || projection_.m[1][1] == 0) return std::nullopt;
  const float w = rect.Width(), h = rect.Height();
  // For example, a pixel at the rect's centre gives x = 0.
  const float x = ((2 * (px - rect.left) / w) - 1) / projection_.m[0][0] * (w / wb);
  const float y = -(((2 * (py - rect.top) / h) - 1) / projection_.m[1][1] * (h / hb));
  const std::optional<Matrix> inverse = MatrixInverse(view_);
  if (!inverse) return std::nullopt;
  const Matrix& m = *inverse;
  Ray ray;
  ray.origin = {m.m[3][0], m.m[3][1], m.m[3][2]};
  ray.direction = {m.m[0][0] * x + m.m[1][0] * y + m.m[2][0], m.m[0][1] * x + m.m[1][1] * y + m.m[2][1],
                   m.m[0][2] * x + m.m[1][2] * y + m.m[2][2]};
  return ray;
}

bool ViewCamera::ScreenToRayInViewport(float px, float py, Ray& ray) const {
  if (!ViewportPixelRect().Contains(px, py)) return false;
  const std::optional<Ray> made = ScreenToRay(px, py);
  if (!made) return false;
  ray = *made;
  return true;
}

// Intersects with the plane through the world origin that faces the camera. Rays too close to
// parallel are rejected, and the !(>=) form also rejects a NaN dot product.
bool ViewCamera::ScreenToPlanePoint(float px, float py, Vec3& point) const {
  Ray ray;
  if (!ScreenToRayInViewport(px, py, ray)) return false;
  const Vec3 normal = Normalize(lookAt_ - eye_);
  const Vec3 direction = Normalize(ray.direction);
  const float d = Dot(normal, direction);
  if (!(std::fabs(d) >= kParallelTolerance)) return false;
  const float t = Dot(normal, Vec3{0, 0, 0} - ray.origin) / d;
  point = ray.origin + direction * t;
  return true;
}

bool ViewCamera::MouseToPlanePoint(Vec3& point) const {
  // The render scale factors are both 1, so the mouse pixel is used as it is.
  return ScreenToPlanePoint(static_cast<float>(g_mousePoint.x), static_cast<float>(g_mousePoint.y), point);
}

bool ViewCamera::IsCurrentView() const { return viewIndex == g_currentViewIndex; }

// Mirrors the camera to the opposite side by negating both the current and home angles. Front and
// Back then get fixed yaws, and the view is marked dirty under its new type.
void ViewCamera::FlipOpposite() {
  viewType = OppositeType(viewType);
  pitch = -pitch;
  yaw = -yaw;
  homePitch = -homePitch;
  homeYaw = -homeYaw;
  if (viewType == CameraType::Front) yaw = homeYaw = 0;
  if (viewType == CameraType::Back) yaw = homeYaw = platform::kPi;
  ViewDirtyMask::SetView(static_cast<int>(viewType));
}
