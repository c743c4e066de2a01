// The 3D views' drags by tool: strokes, selection, camera moves and transforms as script blocks.
#include "scene/tool_drags/view_tool_drag.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/render_view.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/ray.h"
#include "platform/host/dialogs.h"
#include "platform/host/virtual_keys.h"
#include "render/elements/gui_frame.h"
#include "render/views/view_3d.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"
#include "render/views/view_scene.h"
#include "scene/tool_drags/map_tool_drag.h"
#include "scene/tool_drags/tool_drag_lines.h"

namespace {

// The second widget parameter: how far a widget drag reaches, as the tools send it.
constexpr int32_t kWidgetReach = 1000;

// This is asked when a warp tool starts with a selected item that is not a quad mesh.
constexpr const char* kConvertForWarp =
    "Warp tools require Kelpa objects to be turned into Meshes\nConvert this object now?";

// The block of each warp tool's stroke.
const char* WarpBlock(int32_t tool) {
  // Every tool but the three named records "WarpAdd", and the flatten tool's block is named
  // "WarpSmooth".
  switch (tool) {
    case tools::kWarpSub:
      return "WarpSub";
    case tools::kWarpFlatten:
      return "WarpSmooth";
    case tools::kWarpPinch:
      return "WarpPinch";
    default:
      return "WarpAdd";
  }
}

EditItem* Selected() { return CurrentScene().GetSelected(); }

// A block of one line: "START:name", "name:x,y,z", "END:name".
void OneLineBlock(CommandRouter& router, const std::string& name, const Vec3& value) {
  router.StartScript(name);
  router.RecordVector(value);
  router.EndScript();
}

// A zero vector stays zero rather than being divided by a zero length. For example, (3,0,4) gives
// (0.6,0,0.8).
Vec3 Normalised(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{};
}

// The paint-map coordinates of the selected object under the drag's latest point.
std::optional<TexturePoint> PaintPoint(const View3D& view) {
  // The hit's barycentric u,v weight the triangle's second texture coordinates. A hit of u 0.25, v
  // 0.25 gives weights 0.5, 0.25 and 0.25 for a, b and c. With no surface, no hit, or a triangle
  // index out of range, there is no point.
  GeometryHit hit;
  const GeometryBuffer* surface = view.Scene().SelectedSurface();
  if (!surface || !view.PickSelectedObject(hit) || hit.triangle < 0 ||
      hit.triangle >= static_cast<int>(surface->Triangles().size()))
    return std::nullopt;
  const GeometryTriangle& face = surface->Triangles()[static_cast<size_t>(hit.triangle)];
  const auto vertices = surface->Vertices();
  const GeometryVertex& a = vertices[static_cast<size_t>(face.index[0])];
  const GeometryVertex& b = vertices[static_cast<size_t>(face.index[1])];
  const GeometryVertex& c = vertices[static_cast<size_t>(face.index[2])];
  const float w = 1 - hit.u - hit.v;
  return TexturePoint{w * a.u2 + hit.u * b.u2 + hit.v * c.u2, w * a.v2 + hit.u * b.v2 + hit.v * c.v2};
}

}  // namespace

bool ViewToolDrag::PlanePoint(const View3D& view, Vec3& point) const {
  return view.Camera().ScreenToPlanePoint(float(view.Last().x), float(view.Last().y), point);
}

void ViewToolDrag::SendNearestCurvePoint(View3D& view, const std::string& name) const {
  CommandRouter& router = *g_pCommandRouter;
  const auto* curve = dynamic_cast<const EditCurve*>(CurrentScene().GetSelectedOwner());
  Vec3 plane;
  if (!curve || !PlanePoint(view, plane)) return;
  const Vec3 eye = view.Camera().Eye();
  // The segment is picked along the ray from the eye through the plane point under the mouse.
  const int index = curve->GetCurve().PickSegment(Ray{eye, plane - eye});
  router.SetListener("?SelectedCurve");
  router.StartScript(name);
  // The picked index is recorded as a plain decimal line.
  router.RecordNamed(std::to_string(index));
  router.EndScript();
}

void ViewToolDrag::SendRayOrigin(const View3D& view) const {
  const EditItem* selected = Selected();
  // Only a selected quad mesh gets a ray origin, and nothing at all is sent otherwise.
  if (!selected || !selected->IsQMesh()) return;
  g_pCommandRouter->SetListener("?SelectedObject");
  OneLineBlock(*g_pCommandRouter, "SetRayOrigin", view.Camera().Eye());
}

void ViewToolDrag::StartWarp(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  const EditItem* selected = Selected();
  // Only Yes sends the conversion. No and Cancel both go on to start the stroke on the item as it
  // is.
  if (selected && !selected->IsQMesh() &&
      platform::GetDialogHost().ShowMessage(kConvertForWarp, kProductName, platform::MessageButtons::YesNoCancel,
                                            platform::MessageIcon::Question) == platform::DialogAnswer::Yes)
    router.SendCommand("!Scene:Mesh:Convert");
  SendRayOrigin(view);
  // The warp-size drag sends the press's plane point as "WarpStart" to Scene, then opens
  // "WarpSize". Scene turns each later point into the distance from that start. Without a plane
  // point no start line is sent.
  if (tool_ == tools::kWarpSize) {
    router.SetListener("Scene");
    if (Vec3 plane; PlanePoint(view, plane)) OneLineBlock(router, "WarpStart", plane);
    router.StartScript("WarpSize");
  } else {
    router.SetListener("?SelectedObject");
    router.StartScript(WarpBlock(tool_));
  }
  // The press point becomes the block's first line.
  Move(view);
}

void ViewToolDrag::StartWidget(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  EditItem* selected = Selected();
  Vec3 plane;
  const bool hasPlane = PlanePoint(view, plane);
  const Vec3 eye = view.Camera().Eye();
  // A selected curve takes priority over a mesh. Any other item keeps index -1 and the
  // "?SelectedItem" target.
  const auto* curve = selected ? dynamic_cast<const EditCurve*>(selected->GetSelectedCurve()) : nullptr;
  std::string target = "?SelectedItem";
  int32_t index = -1;
  if (curve) {
    target = "?SelectedCurve";
    // The curve's index is the picked segment, or 0 when the press lies outside the viewport.
    index = hasPlane ? curve->GetCurve().PickSegment(Ray{eye, plane - eye}) : 0;
  } else if (auto* mesh = dynamic_cast<QMesh*>(selected)) {
    // The mesh's single selected vertex comes first. Only when there is none is a vertex picked
    // under the press, and without a plane point it stays -1.
    index = mesh->GetSingleSelectedVertex();
    if (index == -1 && hasPlane) index = mesh->PickVertex(Ray{eye, plane - eye}, CurrentMeshViewOptions());
  }
  router.SetListener("Scene");
  router.StartScript("SetWidgitParams");
  router.RecordIntPair(index, kWidgetReach);
  router.EndScript();
  // The brush family travels in the line: the Ctrl key that chose rotating is not recorded.
  router.SendToListener(tool_ == tools::kWidgetMove ? "Widgit:PrepareMove" : "Widgit:PrepareRotate");
  // Moving keeps the press point for Move's deltas. Turning instead sets the centre at the press
  // and the axis along the view direction.
  if (tool_ == tools::kWidgetMove) {
    if (hasPlane) lastPlanePoint_ = plane;
  } else {
    if (hasPlane) OneLineBlock(router, "SetTransformCentre", plane);
    OneLineBlock(router, "SetRotationAxis", Normalised(view.ViewDirection()));
  }
  // The widget's setup lines go to Scene, and only then does the listener switch to the curve or
  // item that takes the block.
  router.SetListener(target);
  router.StartScript(tool_ == tools::kWidgetMove ? "WidgitMove" : "WidgitRotate");
}

// StartToolAction runs first, so any undo snapshot comes before every line of the drag. The
// selection is read before a drawing tool clears it, so StartSelect sees it as it was at the
// press. Flags are tested before tool ids, and a tool that matches no branch opens no block.
void ViewToolDrag::Start(View3D& view) {
  using namespace tool_flags;
  CommandRouter& router = *g_pCommandRouter;
  tool_ = StartToolAction(router);
  const ToolDef& tool = ::Tool(tool_);
  const bool selected = CurrentScene().HasSelection();
  if (tool.Has(kDrawing) && tool.Has(kClearsSelection)) router.SendCommand("!Scene:Select:None");

  if (tool.Has(kPainting)) {
    StartPaint(view, router);
  } else if (tool.Has(kWarpBrush)) {
    StartWarp(view);
  } else if (tool.Has(kDrawing)) {
    StartDrawing(view, router);
  } else if (tool_ == tools::kPan) {
    StartPan(view, router);
  } else if (tool_ == tools::kOrbit || tool_ == tools::kZoom) {
    StartOrbitOrZoom(view, router);
  } else if (tool_ == tools::kSelect) {
    StartSelect(view, router, selected);
  } else if (tool_ == tools::kStraightenCurve) {
    SendNearestCurvePoint(view, "RuleStart");
  } else if (tool.Has(kWidget)) {
    StartWidget(view);
  } else if (tool.Has(kTransform)) {
    StartTransform(view, router);
  }
}

void ViewToolDrag::StartPaint(View3D& view, CommandRouter& router) {
  router.SetListener("PaintBox");
  router.StartScript(PaintBlock(tool_));
  Move(view);
}

void ViewToolDrag::StartDrawing(View3D& view, CommandRouter& router) {
  SendRayOrigin(view);
  router.SetListener("?ScratchCurve");
  router.SendToListener("Drawing:Prepare");
  // The free direction is set along the view before the "AddPoint" block opens, and Move then
  // records plane points into it.
  OneLineBlock(router, "SetFreeDir", view.ViewDirection());
  router.StartScript("AddPoint");
  Move(view);
}

void ViewToolDrag::StartPan(View3D& view, CommandRouter& router) {
  Vec3 plane;
  const bool hasPlane = PlanePoint(view, plane);
  router.SetListener(ViewTarget(view));
  if (hasPlane) lastPlanePoint_ = plane;
  router.StartScript("Pan");
}

void ViewToolDrag::StartOrbitOrZoom(View3D& view, CommandRouter& router) {
  // The press's camera angles are kept so End can turn back to them in views that restore
  // orientation.
  savedPitch_ = view.Camera().pitch;
  savedYaw_ = view.Camera().yaw;
  router.SetListener(ViewTarget(view));
  router.StartScript(tool_ == tools::kOrbit ? "Orbit" : "Zoom");
}

void ViewToolDrag::StartSelect(View3D& view, CommandRouter& router, bool selected) {
  router.SetListener("Scene");
  router.SendToListener("Select:Prepare");
  OneLineBlock(router, "SetSelectOrigin", view.Camera().Eye());
  // With a selection the drag picks among curves, and without one it picks items.
  router.StartScript(selected ? "SelectEditCurve" : "SelectEditItem");
  Move(view);
}

void ViewToolDrag::StartTransform(View3D& view, CommandRouter& router) {
  Vec3 plane;
  const bool hasPlane = PlanePoint(view, plane);
  // Move records deltas from the kept plane point. Rotate and scale send a centre at the press,
  // and only rotate sends an axis. Without a plane point no centre line is sent, so the one last
  // set stays.
  if (tool_ == tools::kMove) {
    if (hasPlane) lastPlanePoint_ = plane;
    router.SetListener("?SelectedItem");
    router.StartScript("Move");
  } else {
    router.SetListener("Scene");
    if (hasPlane) OneLineBlock(router, "SetTransformCentre", plane);
    if (tool_ == tools::kRotate) OneLineBlock(router, "SetRotationAxis", Normalised(view.ViewDirection()));
    router.SetListener("?SelectedItem");
    router.StartScript(tool_ == tools::kRotate ? "Rotate" : "Scale");
  }
}

void ViewToolDrag::Move(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  const ToolDef& tool = ::Tool(tool_);
  const platform::Point total = view.Total();
  const platform::Point step = view.Step();
  // The gain t rises from 0 to 1 over the first 100 pixels of the whole drag, taking k from 0.1 to
  // 2. For example, a total of (30,40) is 50 pixels, giving t 0.5 and k 1.05.
  const float t = std::clamp(std::sqrt(float(total.x * total.x + total.y * total.y)) * 0.01f, 0.0f, 1.0f);
  const float k = (1 - t) * 0.1f + 2 * t;
  Vec3 plane;
  const bool hasPlane = PlanePoint(view, plane);
  if (tool.Has(tool_flags::kPainting)) {
    const std::optional<TexturePoint> point = PaintPoint(view);
    // With no map point under the cursor the move records nothing and redraws nothing.
    if (!point) return;
    router.RecordFloatPair(point->u, point->v);
  } else if (tool.Has(tool_flags::kWarpBrush) || tool.Has(tool_flags::kDrawing) || tool_ == tools::kSelect) {
    if (!hasPlane) return;
    router.RecordVector(plane);
  } else if (tool_ == tools::kPan) {
    if (!hasPlane) return;
    // The target is moved against the plane point's motion, so the point under the press stays
    // under the cursor.
    router.RecordVector(view.Camera().target - (plane - lastPlanePoint_));
    // The camera has moved: the same pixel now lies over another plane point.
    PlanePoint(view, lastPlanePoint_);
  } else if (tool_ == tools::kOrbit) {
    // Orbit turns 0.02 radians a pixel, so a step of 10 pixels down adds 0.2 to the pitch.
    router.RecordFloatPair(view.Camera().pitch + float(step.y) * 0.02f, view.Camera().yaw + float(step.x) * 0.02f);
  } else if (tool_ == tools::kZoom) {
    // A step of 20 pixels down zooms to 1.1 times, about the press point.
    router.RecordNamed(ZoomLine((float(step.y) * 0.005f + 1) * view.Camera().zoom, view.Press()));
  } else if (tool_ == tools::kMove || tool_ == tools::kWidgetMove) {
    if (!hasPlane) return;
    // The move is recorded as a delta, and the kept point then advances so the next line is a
    // delta too.
    router.RecordVector(plane - lastPlanePoint_);
    lastPlanePoint_ = plane;
  } else if (tool_ == tools::kWidgetRotate) {
    // The widget turn uses the total drag, so each line is the whole angle since the press. A
    // total of (50,0) with k 1.05 gives 1.05 radians.
    router.RecordFloatValue(float(total.x - total.y) * k * 0.02f);
  } else if (tool_ == tools::kRotate) {
    // Rotate uses the step, so each line is one increment.
    router.RecordFloatValue(float(step.x - step.y) * k * 0.02f);
  } else if (tool_ == tools::kScale) {
    // Scale records a factor per step. A step of (10,0) with k 2 gives 1.1.
    router.RecordFloatValue(float(step.x - step.y) * k * 0.005f + 1);
  } else {
    // Other tools record nothing and leave redrawing alone.
    return;
  }
  MakeViewActive(view);
}

void ViewToolDrag::End(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  const ToolDef& tool = ::Tool(tool_);
  if (tool.Has(tool_flags::kPainting)) {
    router.EndScriptIfOpen();
  } else if (tool.Has(tool_flags::kDrawing)) {
    router.EndScriptIfOpen();
    router.SendToListener("Drawing:CleanUp");
    // The three tool ids from kCreateLathe on become the tool manager's fallback tool after their
    // stroke.
    if (tool_ >= tools::kCreateLathe && tool_ <= tools::kCreateLathe + 2) g_pToolManager->SetFallbackTool(tool_);
  } else if (tool_ == tools::kSelect) {
    router.EndScriptIfOpen();
    router.SendToListener("Select:CleanUp");
  } else if (tool_ == tools::kOrbit) {
    // Before the block closes, views that restore orientation get a last line returning to the
    // press's angles.
    if (view.RestoresOrientation()) router.RecordFloatPair(savedPitch_, savedYaw_);
    router.EndScriptIfOpen();
    MakeViewActive(view);
  } else if (tool_ == tools::kPan || tool_ == tools::kZoom) {
    router.EndScriptIfOpen();
    MakeViewActive(view);
  } else if (tool_ == tools::kTrimCurve || tool_ == tools::kStraightenCurve) {
    // Trim opened no block. Straighten sent "RuleStart" at the press, and both send the curve
    // segment under the release.
    SendNearestCurvePoint(view, tool_ == tools::kTrimCurve ? "Trim" : "RuleEnd");
  } else if (tool.Has(tool_flags::kWidget)) {
    // After the block closes, Scene's cleanup ends the widget, so the listener is switched back
    // from the curve or item target.
    router.EndScriptIfOpen();
    router.SetListener("Scene");
    router.SendToListener("Widgit:CleanUp");
  } else {
    router.EndScriptIfOpen();
  }
  // This clears the listener, ending the drag.
  FinishToolAction(router, tool);
}

void ViewToolDrag::Wheel(View3D& view, float notches, platform::Point point) {
  CommandRouter& router = *g_pCommandRouter;
  // One notch gives 0.75 times the zoom, one back gives about 1.33 times, and two give 0.5625
  // times.
  SendZoom(router, view, view.Camera().zoom * std::pow(0.75f, notches), point);
}

namespace {

// Arrow keys turn the view by this many radians a second.
constexpr float kKeyOrbitRate = 2.5f;
// A slow frame turns no further than one of this many seconds would.
constexpr float kLongestKeyStep = 0.1f;

bool Held(unsigned key) { return g_pInputHandler->KeyState(key); }
bool ArrowHeld() {
  namespace vk = platform::vk;
  return Held(vk::kLeft) || Held(vk::kUp) || Held(vk::kRight) || Held(vk::kDown);
}

// KeyDown switches the render view's animation timer on with its period, and EndKeyOrbit switches
// it off.
void AnimationTimer(bool on) {
  platform::Host& host = g_pKelpaApp->Host();
  if (on)
    host.SetTimer(CRenderView::kAnimationTimer, CRenderView::kAnimationPeriodMs);
  else
    host.KillTimer(CRenderView::kAnimationTimer);
}

}  // namespace

void ViewToolDrag::KeyDown(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  // A running orbit or a key other than an arrow is ignored, so a held arrow's repeats never open
  // a second block.
  if (keyOrbit_ || !ArrowHeld()) return;
  keyOrbit_ = true;
  savedPitch_ = view.Camera().pitch;
  savedYaw_ = view.Camera().yaw;
  router.SetListener(ViewTarget(view));
  router.StartScript("Orbit");
  AnimationTimer(true);
}

void ViewToolDrag::KeyIdle(View3D& view) {
  CommandRouter& router = *g_pCommandRouter;
  if (!keyOrbit_) return;
  // Once no arrow is held the orbit ends here, even without a KeyUp.
  if (!ArrowHeld()) return EndKeyOrbit(view);
  namespace vk = platform::vk;
  const float dx = float(Held(vk::kRight)) - float(Held(vk::kLeft));
  const float dy = float(Held(vk::kDown)) - float(Held(vk::kUp));
  // The frame time caps at a tenth of a second. For example, 0.016 s turns 0.04 radians, while a
  // 0.5 s stall turns only 0.25. Opposite arrows cancel each other.
  const float d = std::min(g_pKelpaApp->ElapsedTime(), kLongestKeyStep) * kKeyOrbitRate;
  router.RecordFloatPair(view.Camera().pitch + dy * d, view.Camera().yaw + dx * d);
  MakeViewActive(view);
  RequestRender();
}

void ViewToolDrag::KeyUp(View3D& view) {
  // Any key's release ends the orbit, even with another arrow still held, and the next arrow press
  // starts a new block.
  if (keyOrbit_) EndKeyOrbit(view);
}

void ViewToolDrag::EndKeyOrbit(View3D& view) {
  keyOrbit_ = false;
  AnimationTimer(false);
  CommandRouter& router = *g_pCommandRouter;
  // This is the same return to the press's angles as a mouse orbit's end.
  if (view.RestoresOrientation()) router.RecordFloatPair(savedPitch_, savedYaw_);
  router.EndScriptIfOpen();
  MakeViewActive(view);
  // No FinishToolAction runs for a key orbit, so the listener is cleared here.
  router.ClearListener();
}

// Perspective, camera, the orthographic range and the map range get tool drags. Every other number
// gets the GUI manager's standard view.
std::unique_ptr<View> MakeToolDragView(ViewScene& scene, int number) {
  if (number == view_type::kPerspective) return std::make_unique<ToolDragView<PerspectiveView>>(scene, number);
  if (number == view_type::kCamera) return std::make_unique<ToolDragView<CameraView>>(scene, number);
  if (number >= view_type::kFront && number <= view_type::kBottom)
    return std::make_unique<ToolDragView<OrthoView>>(scene, number);
  if (number >= view_type::kFirstMap && number <= view_type::kLastMap)
    return std::make_unique<MapToolDragView>(scene, number);
  return GUIManager::MakeStandardView(scene, number);
}
