// The view base: its render road inside a stencil bracket, viewport geometry and base verbs.
#include "render/views/view.h"

#include "core/activity_options.h"
#include "core/input_handler.h"
#include "render/elements/gui_frame.h"

using platform::RenderState;
using platform::ClearFlag::Stencil;
using platform::ClearFlag::Target;
using platform::ClearFlag::ZBuffer;

// The camera's view index mirrors the view's number. ReplaceCamera keeps this true.
View::View(int number) : GUIElement("View", nullptr), number_(number) { camera_.viewIndex = number; }

void View::SetFractions(float left, float top, float right, float bottom) {
  fractionLeft_ = left, fractionTop_ = top, fractionRight_ = right, fractionBottom_ = bottom;
}

// Each edge is the view area's origin plus a fraction of its size, truncated. Example: an area
// from x 0, 1000 wide, with fractions 0.25 to 0.5 spans pixels 250 to 500.
platform::Rect View::GetViewportRect() const {
  const platform::Rect& area = g_screenLayout.viewArea;
  const float w = float(area.right - area.left), h = float(area.bottom - area.top);
  return {int32_t(float(area.left) + w * fractionLeft_), int32_t(float(area.top) + h * fractionTop_),
          int32_t(float(area.left) + w * fractionRight_), int32_t(float(area.top) + h * fractionBottom_)};
}

// The one-pixel margin is the border that ClearBorder paints.
platform::Rect View::InsetRect() const {
  const platform::Rect r = GetViewportRect();
  return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// Half-open on the right and bottom, like the rectangle's extent.
bool View::HitTest(platform::Point point) const {
  const platform::Rect r = InsetRect();
  return r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom;
}

// Always succeeds, and the view is its own drag listener.
bool View::GetInputListener(InputListener*& listener) {
  listener = GetDragListener();
  return true;
}

// The copied camera's view index is overwritten so it stays tied to this view.
void View::ReplaceCamera(const ViewCamera& camera) {
  camera_ = camera;
  camera_.viewIndex = number_;
}

// During script playback only the single-view test counts. A full-redraw frame marks views as
// pending. While views are pending, views that always redraw, or that show the map being painted,
// also take part.
bool View::TakesPart() const {
  GuiFrame& frame = g_guiFrame;
  bool takesPart = g_redraw.singleView == RedrawState::kNoView || g_redraw.singleView == number_;
  if (frame.scriptPlaying) return takesPart;
  if (frame.redrawAllViews) {
    frame.viewsPending = 1;
  } else if (frame.viewsPending) {
    takesPart = takesPart || AlwaysRedraw() || ShowsCurrentMap();
  }
  return takesPart;
}

// Four one-pixel strips on the viewport's edges, just outside the inset.
void View::ClearBorder(platform::Device& device) const {
  const platform::Rect r = GetViewportRect();
  const platform::Rect border[4] = {{r.left, r.top, r.right, r.top + 1},
                                    {r.left, r.bottom - 1, r.right, r.bottom},
                                    {r.left, r.top, r.left + 1, r.bottom},
                                    {r.right - 1, r.top, r.right, r.bottom}};
  device.Clear(4, border, Target | ZBuffer, kBorderColour, 0.0f, 0);
}

void View::Render(platform::Device& device) {
  const uint32_t flags = g_redraw.frame;
  const bool takesPart = TakesPart();
  // The header is drawn over the view's own pixels: only a frame that redraws the view redraws it, so a
  // frame of panels alone leaves it as it was rather than blending its text over itself.
  if (flags != 0 && takesPart && (flags & (redraw::kViews | redraw::kScene))) {
    // Every view's projection covers the whole back buffer; the stencil keeps the drawing in the view.
    platform::Viewport whole;
    whole.width = g_screenLayout.backBufferWidth;
    whole.height = g_screenLayout.backBufferHeight;
    whole.maxZ = 1.0f;
    device.SetViewport(whole);
    const platform::Rect inset = InsetRect();
    // A full frame clears colour and redraws content. Otherwise, only for fast-edit scene frames,
    // the old colour is kept and only the overlay is redrawn over it.
    const bool full = (flags & redraw::kViews) || !g_activityOptions.DrawingOption(drawing_option::kFastEdit);
    ClearBorder(device);
    SetupCamera(device);
    device.SetRenderState(RenderState::StencilEnable, 1u);
    device.SetRenderState(RenderState::StencilFunc, platform::Cmp::Equal);
    device.SetRenderState(RenderState::StencilRef, 1u);
    if (full) {
      // Stencil is cleared to 1 inside the inset, and with the Equal test against 1 drawing passes
      // only there.
      device.Clear(1, &inset, Target | ZBuffer | Stencil, g_activityOptions.backgroundColour, 1.0f, 1);
      DrawContent(device);
    } else {
      device.Clear(1, &inset, ZBuffer | Stencil, 0, 1.0f, 1);
    }
    DrawOverlay(device);
    // The inset's stencil goes back to 0 so later drawing with the same test cannot pass inside
    // this view.
    device.Clear(1, &inset, Stencil, 0, 1.0f, 0);
    device.SetRenderState(RenderState::StencilEnable, 0u);
    device.SetRenderState(RenderState::StencilFunc, platform::Cmp::Always);
    DrawHeader(device);
  }
}

// No header while panels are hidden, or in the expert GUI when the mouse is outside the view.
void View::DrawHeader(platform::Device& device) {
  if (!g_panelsShown) return;
  if (g_activityOptions.DrawingOption(drawing_option::kExpertGui) && !HitTest(g_mousePoint)) return;
  DrawChildren(device);
}

// "Reset" counts as handled whatever its argument, but only "View" resets.
bool View::HandleViewCommand(const std::string& verb, const std::string& arguments) {
  if (verb == "Reset") {
    if (arguments == "View") SetViewType(viewType_);
    return true;
  }
  return verb == "START" || verb == "END";
}

void View::HandleCommand(const std::string& verb, const std::string& arguments) { HandleViewCommand(verb, arguments); }
