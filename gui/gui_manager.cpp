// The GUI manager's construction, panels, commands, redraw flags and frame drawing.
#include "gui/gui_manager.h"

#include <algorithm>
#include <optional>

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/small_dialogs.h"
#include "draw/device_render_state.h"
#include "draw/view_camera.h"
#include "gui/panels/panel_kinds.h"
#include "gui/tools/tool_manager.h"
#include "gui/widgets/view_header.h"
#include "platform/image/bmp_writer.h"
#include "render/elements/gui_frame.h"
#include "render/views/texture_view.h"
#include "render/views/view.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"

GUIManager* g_pGUIManager = nullptr;

namespace {

// Edges are half-open, so rectangles that only touch do not overlap: a.right 50 and b.left 50
// gives false.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// "n" or "n,v": the first number, and the second when there is one.
std::pair<int32_t, std::optional<int32_t>> ParseOneOrTwo(std::string_view text) {
  // Without a comma the one number is taken from the second element of ParseIntPair's result, not
  // the first.
  if (text.find(',') == std::string_view::npos) return {ParseIntPair(text).second, std::nullopt};
  const auto [first, second] = ParseIntPair(text);
  return {first, second};
}

}  // namespace

GUIManager::GUIManager(InterfaceContext& context) : context_(context) {}

GUIManager::~GUIManager() {
  // The view being worked in goes with the views.
  g_redraw.singleView = RedrawState::kNoView;
}

platform::Status GUIManager::SetDeviceRenderState(platform::Device& device, platform::RenderState state,
                                                  uint32_t value) {
  return ::SetDeviceRenderState(device, state, value);
}

// The raw pointer is taken before the move, which empties `panel`. A panel that AddPanel refuses
// is destroyed when the call returns and is never registered with the router.
void GUIManager::CreatePanels() {
  for (std::unique_ptr<GUIPanel>& panel : MakeStandardPanels(context_)) {
    GUIPanel* added = panel.get();
    if (AddPanel(std::move(panel))) added->RegisterSelf();
  }
}

// Refuses a null panel or a 33rd one; the refused panel dies with the parameter.
bool GUIManager::AddPanel(std::unique_ptr<GUIPanel> panel) {
  if (!panel || panels_.size() >= kMaxPanels) return false;
  panels_.push_back(std::move(panel));
  return true;
}

GUIPanel* GUIManager::GetPanel(int n) const { return n >= 0 && n < PanelCount() ? panels_[size_t(n)].get() : nullptr; }

void GUIManager::RequestFrame(const char* reason) const { g_pKelpaApp->RequestRender(reason); }

// Unknown verbs and any Reset argument but "AllViews" are ignored. "HidePanel:n,1" hides panel n
// and any other second value shows it; an out-of-range n still asks for a redraw.
// "SetViewLayout:n,v" with n the single-view layout and v another view type also switches the
// perspective view with v.
void GUIManager::HandleCommand(const std::string& verb, const std::string& arguments) {
  if (verb == "HidePanels") {
    panelsHidden_ = arguments == "1";
    SetRedrawFlags(redraw::kPanels);
    RequestFrame("HideGUI");
  } else if (verb == "HidePanel") {
    const auto [n, hide] = ParseIntPair(arguments);
    if (n >= 0 && n < PanelCount()) panels_[size_t(n)]->SetHidden(hide == 1);
    SetRedrawFlags(redraw::kPanels);
    RequestFrame("HideGUI");
  } else if (verb == "SetViewLayout") {
    const auto [n, v] = ParseOneOrTwo(arguments);
    SetViewLayout(n);
    if (n == view_layout::kOne && v && *v != view_type::kPerspective) SwitchViews(view_type::kPerspective, *v);
  } else if (verb == "SwitchViews") {
    const auto [a, b] = ParseIntPair(arguments);
    SwitchViews(a, b);
  } else if (verb == "Reset") {
    if (arguments == "AllViews") ResetAllViews();
  }
}

bool GUIManager::IsPanelHidden(int n) const { return n >= 0 && n < PanelCount() && panels_[size_t(n)]->IsHidden(); }

// The reverse of the drawing order in Render, which draws docked panels first and then floating
// ones, each in the order added. Floating panels therefore come first, last-added first, so the
// topmost panel is asked first.
std::vector<GUIElement*> GUIManager::PanelsFrontToBack() const {
  std::vector<GUIElement*> order;
  for (bool docked : {false, true})
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
      if ((*it)->IsDocked() == docked) order.push_back(it->get());
  return order;
}

// With no device, or when its present parameters cannot be read, the previous back-buffer size
// stays. Each panel's Layout takes its share of placement.area, and what remains becomes the view
// area.
void GUIManager::LayoutPanels(platform::Device* device) {
  // The client area is the back buffer (the render scale is 1).
  if (platform::PresentParameters params; device && platform::Succeeded(device->GetPresentParameters(&params))) {
    g_screenLayout.backBufferWidth = params.backBufferWidth;
    g_screenLayout.backBufferHeight = params.backBufferHeight;
  }
  PanelPlacement placement;
  placement.client = {int(g_screenLayout.backBufferWidth), int(g_screenLayout.backBufferHeight)};
  placement.area = {0, 0, placement.client.width, placement.client.height};
  for (const auto& panel : panels_) panel->Layout(placement);
  for (GUIPanel* last : {placement.lastLeft, placement.lastRight})
    if (last) last->StretchToBottom(placement.client.height);
  for (const auto& panel : panels_) panel->PlaceFloating(placement.area, placement.client);
  viewArea_ = placement.area;
  g_screenLayout.viewArea = viewArea_;
  // Only a changed view area asks for a refresh and clears the Z buffer, so an unchanged layout
  // costs nothing further.
  if (viewArea_ == previousViewArea_) return;
  g_pKelpaApp->RequestRefresh();
  previousViewArea_ = viewArea_;
  if (device) device->Clear(0, nullptr, platform::ClearFlag::ZBuffer, 0, 0.0f, 0);
}

void GUIManager::Render(platform::Device& device) {
  LayoutPanels(&device);
  DropStaleToolTip();
  // Runs before the views render, so the views flag it may set is seen by this frame's draw.
  RedrawUncoveredViews();
  for (View* view : VisibleViews()) view->Render(device);
  g_guiFrame.redrawAllViews = false;
  // A view's header may reach past its edge into the panels' strip: panels are drawn again over it.
  if (g_redraw.frame & (redraw::kViews | redraw::kScene)) g_redraw.frame |= redraw::kPanels;
  // Depth writes stay off while the panels and pop-up are drawn and are turned back on before the
  // tip.
  SetDeviceRenderState(device, platform::RenderState::ZWriteEnable, 0);
  // Docked panels first, so floating ones are drawn over them.
  for (bool docked : {true, false})
    for (const auto& panel : panels_)
      if (panel->IsDocked() == docked) panel->Render(device);
  if (activePopup_) activePopup_->DrawPopup(device);
  SetDeviceRenderState(device, platform::RenderState::ZWriteEnable, 1);
  DrawToolTip();
}

// Docked and hidden panels are left out; they do not lie over the view area.
std::vector<platform::Rect> GUIManager::Covers() const {
  std::vector<platform::Rect> covers;
  for (const auto& panel : panels_)
    if (!panel->IsDocked() && !panel->IsHidden()) covers.push_back(panel->GetRect());
  if (!toolTip_.empty()) covers.push_back(ToolTipRect());
  if (activePopup_) covers.push_back(activePopup_->PopupRect());
  return covers;
}

// Any rect from last frame that overlapped the view area and has no exactly equal rect now forces
// a redraw of every view. For example, a panel moved from {10,10,50,50} to {20,10,60,50} leaves
// the old rect unmatched. A cover that only appears does not trigger a redraw. covers_ is replaced
// before the early return, so the next frame compares against this one.
void GUIManager::RedrawUncoveredViews() {
  std::vector<platform::Rect> covers = Covers();
  const bool uncovered = std::ranges::any_of(covers_, [&](const platform::Rect& was) {
    return Overlap(was, viewArea_) && std::ranges::find(covers, was) == covers.end();
  });
  covers_ = std::move(covers);
  if (!uncovered) return;
  // What lay over a view is gone or has moved: the view's own pixels are wanted there again.
  g_redraw.frame |= redraw::kViews;
  g_redraw.singleView = RedrawState::kNoView;
}
