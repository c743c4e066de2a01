// The 3D view base: orbit camera set-up, clip planes, grid, scene passes, background image and verbs.
#include "render/views/view_3d.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/activity_options.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/texture_names.h"
#include "draw/device_render_state.h"
#include "draw/line_batch.h"
#include "draw/render_state_bundles.h"
#include "draw/view_axes.h"
#include "platform/host/dialogs.h"
#include "platform/math/plane.h"
#include "platform/math/vector.h"
#include "render/elements/gui_frame.h"
#include "render/views/view_scene.h"

using platform::RenderState;
using platform::TextureOp;
using TSS = platform::TextureStageState;

namespace {

// The grid has 21 lines each way, 1 unit apart, from -10 to 10. The line through the origin uses
// the axis colour.
constexpr platform::Color kGridLine = 0xFF80868F;
constexpr platform::Color kGridAxis = 0xFF3A3F48;
constexpr int kGridHalfLines = 10;
constexpr float kGridSpacing = 1.0f;

// Position, colour and one coordinate pair (format 0x142).
struct BackgroundVertex {
  Vec3 position;
  platform::Color colour;
  float u, v;
};
// The format flags match BackgroundVertex's field order: position, colour, one coordinate pair.
constexpr uint32_t kBackgroundFormat = platform::Fvf::Xyz | platform::Fvf::Diffuse | platform::Fvf::Tex1;

// Ties a verb's text to the member function that handles its arguments.
struct CameraVerb {
  const char* verb;
  void (View3D::*handle)(const std::string& arguments);
};

}  // namespace

View3D::View3D(ViewScene& scene, int number) : View(number), scene_(scene) {
  ReplaceCamera(ViewCamera({0, 1, 0, 1}, 20.0f, 0.0f, 0.0f, true, CameraType::Perspective));
}

// The result of SetupTransforms is ignored here. The verbs call this so ScreenToPlanePoint sees
// the camera's current state.
void View3D::RebuildCamera() {
  camera_.SetViewport(fractionLeft_, fractionRight_, fractionTop_, fractionBottom_);
  camera_.SetupTransforms();
}

// Transforms are applied and axes published only when the camera can be set up.
void View3D::SetupCamera(platform::Device& device) {
  camera_.SetViewport(fractionLeft_, fractionRight_, fractionTop_, fractionBottom_);
  // An empty viewport has no camera: nothing is set up rather than dividing by zero.
  if (!camera_.SetupTransforms()) return;
  camera_.ApplyTransforms(device);
  camera_.PublishAxes();
}

Vec3 View3D::ViewDirection() const { return platform::Normalize(camera_.LookAt() - camera_.Eye()); }

// Each plane passes through the eye and two adjacent inset corners taken onto the camera's plane.
// If any corner cannot be taken, no planes are set and ClipPlaneEnable is left as it was. The
// value 15 enables planes 0 to 3.
void View3D::SetClipPlanes(platform::Device& device) {
  const platform::Rect r = InsetRect();
  const float xs[4] = {float(r.left), float(r.right), float(r.right), float(r.left)};
  const float ys[4] = {float(r.top), float(r.top), float(r.bottom), float(r.bottom)};
  Vec3 corners[4];
  for (int i = 0; i < 4; ++i)
    if (!camera_.ScreenToPlanePoint(xs[i], ys[i], corners[i])) return;
  const Vec3 eye = camera_.Eye();
  const Vec3 inside = camera_.LookAt();
  for (int i = 0; i < 4; ++i) {
    platform::Plane plane = platform::PlaneNormalize(platform::PlaneFromPoints(eye, corners[i], corners[(i + 1) % 4]));
    // Keep the side the view's centre is on.
    if (platform::PlaneDotCoord(plane, inside) < 0) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
    device.SetClipPlane(uint32_t(i), plane);
  }
  device.SetRenderState(RenderState::ClipPlaneEnable, 15u);
}

// Perspective, top, bottom and other types get the XZ ground, front and back get XY, and left and
// right get ZY.
void View3D::DrawGrid(platform::Device& device) const {
  // The plane this view looks at: the ground for the perspective kinds, else the one facing the camera.
  Vec3 a{1, 0, 0}, b{0, 0, 1};
  switch (viewType_) {
    case view_type::kFront:
    case view_type::kBack:
      b = {0, 1, 0};
      break;
    case view_type::kLeft:
    case view_type::kRight:
      a = {0, 0, 1}, b = {0, 1, 0};
      break;
    default:
      break;
  }
  // 21 steps times 4 vertices gives 84 vertices, drawn as 42 lines.
  std::vector<ColouredVertex> lines;
  const float extent = kGridHalfLines * kGridSpacing;
  for (int i = -kGridHalfLines; i <= kGridHalfLines; ++i) {
    const float t = float(i) * kGridSpacing;
    const platform::Color colour = i == 0 ? kGridAxis : kGridLine;
    lines.push_back({a * t - b * extent, colour});
    lines.push_back({a * t + b * extent, colour});
    lines.push_back({b * t - a * extent, colour});
    lines.push_back({b * t + a * extent, colour});
  }
  ResetStages(device, 2);
  device.SetTexture(0, nullptr);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
  device.SetVertexShader(kColouredVertexFormat);
  device.DrawPrimitiveUP(platform::PrimitiveType::LineList, uint32_t(lines.size() / 2), lines.data(),
                         sizeof(ColouredVertex));
}

// -1 means no background. A zero height would divide by zero when the aspect is computed below.
void View3D::DrawBackground(platform::Device& device, bool inFront) const {
  if (background_ == -1) return;
  platform::Texture* texture = scene_.Textures().GetTexture(background_);
  platform::SurfaceDesc desc;
  if (!texture || texture->GetLevelDesc(0, &desc) != platform::Status::Ok || desc.height == 0) return;

  // Perspective and camera views place the centre 2 units out along the cross of up and right
  // before s becomes 3. The 3 then only sets the image's size.
  float s = 2.0f;
  Vec3 centre;
  switch (viewType_) {
    case view_type::kPerspective:
    case view_type::kCamera:
      centre = platform::Cross(g_viewAxes.up, g_viewAxes.right) * s;
      s = 3.0f;
      break;
    case view_type::kFront:
      centre = {0, 0, s};
      break;
    case view_type::kBack:
      centre = {0, 0, -s};
      break;
    case view_type::kLeft:
      centre = {-s, 0, 0};
      break;
    case view_type::kRight:
      centre = {s, 0, 0};
      break;
    case view_type::kTop:
      centre = {0, -s, 0};
      break;
    case view_type::kBottom:
      centre = {0, s, 0};
      break;
    default:
      break;
  }
  // Half-width is s times the aspect. A 512 by 256 image at s = 2 is 4 units across each side of
  // the centre and 2 up.
  const Vec3 across = g_viewAxes.right * (s * float(desc.width) / float(desc.height));
  const Vec3 up = g_viewAxes.up * s;
  const platform::Color colour = inFront ? 0x81FFFFFF : 0xFFFFFFFF;
  // Strip order is top-left, top-right, bottom-left, bottom-right, which makes two triangles.
  const BackgroundVertex quad[4] = {{centre - across + up, colour, 0, 0},
                                    {centre + across + up, colour, 1, 0},
                                    {centre - across - up, colour, 0, 1},
                                    {centre + across - up, colour, 1, 1}};

  // With depth tests and writes off, the image neither hides nor is hidden by the scene. Both are
  // restored at the end.
  device.SetRenderState(RenderState::ZEnable, 0u);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 0);
  device.SetRenderState(RenderState::CullMode, platform::Cull::None);
  device.SetRenderState(RenderState::AlphaBlendEnable, inFront ? 1u : 0u);
  if (inFront) {
    device.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
    device.SetRenderState(RenderState::AlphaTestEnable, 0u);
  }
  device.SetTexture(0, texture);
  device.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
  device.SetTextureStageState(0, TSS::ColorArg1, platform::TextureArg::Texture);
  device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::Disable);
  device.SetTextureStageState(1, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(1, TSS::AlphaOp, TextureOp::Disable);
  // A bias of -1 picks a sharper mip level than the default.
  device.SetTextureStageState(0, TSS::MipMapLodBias, platform::FloatBits(-1.0f));
  device.SetVertexShader(kBackgroundFormat);
  device.DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad, sizeof(BackgroundVertex));

  // Restores the stage, blend and depth state that later passes expect.
  device.SetTextureStageState(0, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::Disable);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
  device.SetRenderState(RenderState::ZEnable, 1u);
}

void View3D::DrawScenePasses(platform::Device& device, bool selectedOnly) const {
  // Passes 0, 1 and 2 are drawn in order.
  for (int pass = 0; pass < 3; ++pass) scene_.DrawObjects(device, pass, selectedOnly);
}

// Drawing order puts the background behind the grid, and the grid behind the scene.
void View3D::DrawContent(platform::Device& device) {
  DrawBackground(device, false);
  DrawGrid(device);
  DrawScenePasses(device, false);
}

// Selected objects are drawn again here, so fast-edit frames that skip DrawContent still show
// them.
void View3D::DrawOverlay(platform::Device& device) {
  DrawScenePasses(device, true);
  if (scene_.BackgroundOverlay()) DrawBackground(device, true);
  g_lineBatch.Draw(device, g_activityOptions.DrawingOption(drawing_option::kHideBackfaces));
  g_primitiveBatch.Draw(device);
}

bool View3D::PickSelectedObject(GeometryHit& hit) const {
  const GeometryBuffer* surface = scene_.SelectedSurface();
  if (!surface) return false;
  // The ray starts at the drag tracker's last pixel. A failed ray counts as no hit.
  const std::optional<Ray> ray = camera_.ScreenToRay(float(Last().x), float(Last().y));
  return ray && surface->IntersectRay(*ray, hit);
}

void View3D::BecomeActive() const {
  // Naming this view as the single view makes TakesPart redraw it alone.
  AddRedrawFlags(redraw::kViews);
  g_redraw.singleView = Number();
}

bool View3D::HandleCameraCommand(const std::string& verb, const std::string& arguments) {
  static constexpr CameraVerb kVerbs[] = {{"Pan", &View3D::PanVerb},
                                          {"Orbit", &View3D::OrbitVerb},
                                          {"Zoom", &View3D::ZoomVerb},
                                          {"Background", &View3D::BackgroundVerb}};
  // Returns whether the verb was a camera verb, so HandleCommand can pass the others on.
  const CameraVerb* row = FindVerb(kVerbs, verb);
  if (row) (this->*row->handle)(arguments);
  return row != nullptr;
}

void View3D::PanVerb(const std::string& arguments) {
  BecomeActive();
  // Pan sets the orbit target directly and rebuilds the camera.
  camera_.target = ParseVector(arguments);
  RebuildCamera();
}

void View3D::OrbitVerb(const std::string& arguments) {
  BecomeActive();
  const auto [pitch, yaw] = ParseFloatPair(arguments);
  camera_.pitch = pitch;
  camera_.yaw = yaw;
  RebuildCamera();
}

// Takes "z,x,y" and keeps the point under pixel (x, y) on the camera plane fixed. The first
// rebuild ensures "before" uses the current state. If that point cannot be found, the zoom changes
// without any shift.
void View3D::ZoomVerb(const std::string& arguments) {
  BecomeActive();
  const size_t comma = arguments.find(',');
  const float asked = ParseFloat(std::string_view(arguments).substr(0, comma));
  const auto [x, y] =
      comma == std::string::npos ? std::pair<int32_t, int32_t>{0, 0} : ParseIntPair(arguments.substr(comma + 1));
  const float zoom = std::isfinite(asked) ? std::max(asked, kMinZoom) : kMinZoom;
  RebuildCamera();
  Vec3 before, after;
  const bool hadPoint = camera_.ScreenToPlanePoint(float(x), float(y), before);
  camera_.zoom = zoom;
  RebuildCamera();
  // The point under the cursor stays where it was.
  if (hadPoint && camera_.ScreenToPlanePoint(float(x), float(y), after)) {
    camera_.target = camera_.target - (after - before);
    RebuildCamera();
  }
}

void View3D::BackgroundVerb(const std::string& arguments) {
  // Other arguments do nothing, and "Clear" makes DrawBackground return at once.
  if (arguments == "Load") LoadBackground();
  if (arguments == "Clear") background_ = -1;
}

void View3D::LoadBackground() {
  platform::FileDialogRequest request;
  request.title = "Load Background";
  request.filter =
      "All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) |*.dds||";
  const std::optional<std::string> chosen = platform::GetDialogHost().ChooseFile(request);
  // A cancelled dialog leaves the current background unchanged.
  if (!chosen) return;
  background_ = scene_.Textures().AddName(*chosen, Setting(SettingsSlot::BaseColourMap));
}

void View3D::HandleCommand(const std::string& verb, const std::string& arguments) {
  // Camera verbs come first, then the base view's verbs.
  if (!HandleCameraCommand(verb, arguments)) HandleViewCommand(verb, arguments);
}
