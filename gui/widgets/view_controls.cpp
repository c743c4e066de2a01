// Orbit, zoom and centre controls: recorded camera blocks addressed to their view.
#include "gui/widgets/view_controls.h"

#include "core/command_router.h"
#include "core/redraw.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "render/views/view_3d.h"

namespace {

// Each pixel of drag step turns the camera by this much: a 10-pixel vertical step adds 0.2 to the
// pitch.
constexpr float kOrbitPerPixel = 0.02f;
// Zoom factor per pixel of net step: a net step of 20 pixels multiplies the zoom by 1.1.
constexpr float kZoomPerPixel = 0.005f;
constexpr int kZoomDigits = 3;

}  // namespace

ViewControl::ViewControl(View3D& view, int inFromRight, SkinCell face)
    : GUIButton(&view, {0, kTop}, face, kSize), view_(view), inFromRight_(inFromRight) {}

// Worked out from the view's rectangle on each call, so the control follows the view when it moves
// or resizes; with the view's right edge at 800 and inFromRight 48, the left edge is 751.
platform::Rect ViewControl::GetRect() const {
  const platform::Rect r = view_.GetRect();
  const int left = r.right - 1 - inFromRight_, top = r.top + 1 + kTop;
  return {left, top, left + kSize.width, top + kSize.height};
}

// Each OnLeftStart calls this before StartScript, so the block that follows goes to this view.
void ViewControl::AddressView() const { g_pCommandRouter->SetListener("?View:" + view_.ViewName()); }

void ViewControl::MakeSingleView() const { g_redraw.singleView = view_.Number(); }

void ViewControl::RedrawView() const {
  MakeSingleView();
  // The view redraws its header, so the control shows it was let go.
  widgets::Redraw(redraw::kViews | redraw::kPanels, "ButtonDragFinish");
}

OrbitControl::OrbitControl(View3D& view) : ViewControl(view, 48, skin_cells::kOrbit) {}

// The orientation before the drag is kept so OnLeftEnd can record it back into the block.
void OrbitControl::OnLeftStart() {
  GUIButton::OnLeftStart();
  AddressView();
  savedPitch_ = view_.Camera().pitch;
  savedYaw_ = view_.Camera().yaw;
  g_pCommandRouter->StartScript("Orbit");
}

void OrbitControl::OnLeftDrag() {
  GUIButton::OnLeftDrag();
  const ViewCamera& camera = view_.Camera();
  // Each drag records an absolute pair from the camera's current values: the vertical step changes
  // the pitch and the horizontal step the yaw, e.g. pitch 0.5 with Step().y of 10 records 0.7.
  g_pCommandRouter->RecordFloatPair(camera.pitch + kOrbitPerPixel * float(Step().y),
                                    camera.yaw + kOrbitPerPixel * float(Step().x));
  MakeSingleView();
}

// pressed_ is cleared before the redraw so the header draws the control released.
void ViewControl::OnLeftEnd() {
  pressed_ = false;
  RedrawView();
}

void OrbitControl::OnLeftEnd() {
  // Only the perspective view keeps the orientation it was dragged to.
  if (view_.RestoresOrientation()) g_pCommandRouter->RecordFloatPair(savedPitch_, savedYaw_);
  // The block closes before the redraw, after any restoring pair, so that pair is its last entry.
  g_pCommandRouter->EndScript();
  ViewControl::OnLeftEnd();
}

ZoomControl::ZoomControl(View3D& view) : ViewControl(view, 24, skin_cells::kZoom) {}

void ZoomControl::OnLeftStart() {
  GUIButton::OnLeftStart();
  AddressView();
  g_pCommandRouter->StartScript("Zoom");
}

void ZoomControl::OnLeftDrag() {
  GUIButton::OnLeftDrag();
  // Down and left both zoom in: Step().y 10 and Step().x -10 give a net 20, so zoom 2 becomes 2.2.
  const float zoom = (1 + kZoomPerPixel * float(Step().y - Step().x)) * view_.Camera().zoom;
  const platform::Rect r = view_.GetRect();
  // The centre of the client rectangle (the view inset by one pixel).
  const int cx = (r.left + 1 + r.right - 1) / 2, cy = (r.top + 1 + r.bottom - 1) / 2;
  // Recorded as "zoom,cx,cy", the zoom to three significant digits, with the view's client centre
  // as the zoom's centre.
  g_pCommandRouter->RecordNamed(widgets::Number(zoom, kZoomDigits) + "," + widgets::Number(cx) + "," +
                                widgets::Number(cy));
  MakeSingleView();
}

void ZoomControl::OnLeftEnd() {
  g_pCommandRouter->EndScript();
  ViewControl::OnLeftEnd();
}

CenterOnSelectedButton::CenterOnSelectedButton(InterfaceContext& context, View3D& view)
    : ViewControl(view, 72, skin_cells::kCentreOnSelected), context_(context) {}

// The whole Pan block starts and ends within the press; there is no drag or release handling of
// its own.
void CenterOnSelectedButton::OnLeftStart() {
  GUIButton::OnLeftStart();
  AddressView();
  // The origin stands when nothing is selected or the selection has no bounds.
  Vec3 centre{0, 0, 0};
  if (const EditItem* selected = context_.Items().GetSelected(); selected && selected->HasBounds())
    centre = (selected->BoundsMin() + selected->BoundsMax()) * 0.5f;
  g_pCommandRouter->StartScript("Pan");
  g_pCommandRouter->RecordVector(centre);
  g_pCommandRouter->EndScript();
}
