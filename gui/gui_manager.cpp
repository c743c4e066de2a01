// View layouts, panel order, mouse routing, tool tips, redraw flags and screenshots.
#include "gui/gui_manager.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/device_back_buffer.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/small_dialogs.h"
#include "draw/device_render_state.h"
#include "draw/gui_skin.h"
#include "draw/text_painter.h"
#include "draw/view_camera.h"
#include "gui/panels/panel_kinds.h"
#include "gui/tool_manager.h"
#include "gui/widgets/view_header.h"
#include "platform/image/bmp_writer.h"
#include "render/gui_frame.h"
#include "render/texture_view.h"
#include "render/view.h"
#include "render/view_ortho.h"
#include "render/view_perspective.h"

GUIManager* g_pGUIManager = nullptr;

namespace {

using Fractions = GUIManager::Fractions;

constexpr float kHalf = 0.5f;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

using LayoutEntry = GUIManager::ViewPlace;

// The views of each layout in order, with their places in the view area.
std::span<const LayoutEntry> LayoutEntries(int layout) {
  static constexpr LayoutEntry kOne[] = {{view_type::kPerspective, {0, 0, 1, 1}}};
  static constexpr LayoutEntry kTwo[] = {{view_type::kPerspective, {kHalf, 0, 1, 1}},
                                         {view_type::kLeft, {0, 0, kHalf, 1}}};
  static constexpr LayoutEntry kThree[] = {{view_type::kPerspective, {kTwoThirds, 0, 1, 1}},
                                           {view_type::kLeft, {kThird, 0, kTwoThirds, 1}},
                                           {view_type::kFront, {0, 0, kThird, 1}}};
  static constexpr LayoutEntry kFour[] = {{view_type::kPerspective, {kHalf, 0, 1, kHalf}},
                                          {view_type::kTop, {0, 0, kHalf, kHalf}},
                                          {view_type::kLeft, {kHalf, kHalf, 1, 1}},
                                          {view_type::kFront, {0, kHalf, kHalf, 1}}};
  static constexpr LayoutEntry kSix[] = {
      {view_type::kPerspective, {kTwoThirds, 0, 1, kHalf}}, {view_type::kTop, {kThird, 0, kTwoThirds, kHalf}},
      {view_type::kBottom, {0, 0, kThird, kHalf}},          {view_type::kLeft, {kTwoThirds, kHalf, 1, 1}},
      {view_type::kFront, {kThird, kHalf, kTwoThirds, 1}},  {view_type::kRight, {0, kHalf, kThird, 1}}};
  static constexpr LayoutEntry kNine[] = {{view_type::kPerspective, {kTwoThirds, 0, 1, kThird}},
                                          {view_type::kTop, {kThird, 0, kTwoThirds, kThird}},
                                          {view_type::kBaseLightMap, {0, 0, kThird, kThird}},
                                          {view_type::kLeft, {kTwoThirds, kThird, 1, kTwoThirds}},
                                          {view_type::kFront, {kThird, kThird, kTwoThirds, kTwoThirds}},
                                          {view_type::kDetailMap, {0, kThird, kThird, kTwoThirds}},
                                          {view_type::kKelpaMap, {kTwoThirds, kTwoThirds, 1, 1}},
                                          {view_type::kBaseColourMap, {kThird, kTwoThirds, kTwoThirds, 1}},
                                          {view_type::kBumpMap, {0, kTwoThirds, kThird, 1}}};
  switch (layout) {
    case view_layout::kTwo:
      return kTwo;
    case view_layout::kThree:
      return kThree;
    case view_layout::kFour:
      return kFour;
    case view_layout::kSix:
      return kSix;
    case view_layout::kNine:
      return kNine;
    default:
      return kOne;
  }
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::optional<int> MapKindOf(const View* view) {
  return view ? GUIManager::MapKindOfViewType(view->GetViewType()) : std::nullopt;
}

// "n" or "n,v": the first number, and the second when there is one.
std::pair<int32_t, std::optional<int32_t>> ParseOneOrTwo(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return {ParseIntPair(text).second, std::nullopt};
  const auto [first, second] = ParseIntPair(text);
  return {first, second};
}

}  // namespace

std::optional<int> GUIManager::MapKindOfViewType(int type) { return MapKindOfTextureViewType(type); }

GUIManager::GUIManager(InterfaceContext& context) : context_(context) {}

GUIManager::~GUIManager() {
  if (g_pGUIManager == this) g_pGUIManager = nullptr;
  // The view being worked in goes with the views.
  g_redraw.singleView = RedrawState::kNoView;
}

platform::Status GUIManager::SetDeviceRenderState(platform::Device& device, platform::RenderState state,
                                                  uint32_t value) {
  return ::SetDeviceRenderState(device, state, value);
}

std::unique_ptr<View> GUIManager::MakeStandardView(int number) {
  if (number == view_type::kPerspective) return std::make_unique<PerspectiveView>(number);
  if (number == view_type::kCamera) return std::make_unique<CameraView>(number);
  if (number >= view_type::kFront && number <= view_type::kBottom) return std::make_unique<OrthoView>(number);
  return nullptr;
}

void GUIManager::CreateViews(const ViewFactory& factory) {
  for (int n = 0; n < view_type::kCount; ++n) {
    views_[size_t(n)] = factory(n);
    if (View* view = views_[size_t(n)].get()) {
      view->SetViewType(n);
      AddViewHeader(context_, *view);
    }
  }
  SetViewLayout(kStartLayout);
  CreatePanels();
  RegisterSelf();
}

void GUIManager::CreatePanels() {
  for (std::unique_ptr<GUIPanel>& panel : MakeStandardPanels(context_)) {
    GUIPanel* added = panel.get();
    if (AddPanel(std::move(panel))) added->RegisterSelf();
  }
}

bool GUIManager::AddPanel(std::unique_ptr<GUIPanel> panel) {
  if (!panel || panels_.size() >= kMaxPanels) return false;
  panels_.push_back(std::move(panel));
  return true;
}

GUIPanel* GUIManager::GetPanel(int n) const { return n >= 0 && n < PanelCount() ? panels_[size_t(n)].get() : nullptr; }

void GUIManager::RequestFrame(const char* reason) const {
  if (g_pKelpaApp) g_pKelpaApp->RequestRender(reason);
}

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

View* GUIManager::GetView(int n) const { return IsViewNumber(n) ? views_[size_t(n)].get() : nullptr; }

int GUIManager::GetViewIndex(const View* view) const {
  if (!view) return -1;
  for (int n = 0; n < view_type::kCount; ++n)
    if (views_[size_t(n)].get() == view) return n;
  return -1;
}

CommandTarget* GUIManager::FindViewByName(std::string_view name) const {
  for (View* view : VisibleViews())
    if (view->ViewName() == name) return view;
  return nullptr;
}

const ViewCamera* GUIManager::GetPerspectiveCamera() const {
  const View* view = GetView(view_type::kPerspective);
  return view ? &view->Camera() : nullptr;
}

const ViewCamera* GUIManager::GetCameraViewCamera() const {
  const View* view = GetView(view_type::kCamera);
  return view ? &view->Camera() : nullptr;
}

GUIManager::Fractions GUIManager::ViewFractions(int n) const {
  return IsViewNumber(n) ? fractions_[size_t(n)] : Fractions{};
}

bool GUIManager::IsPanelHidden(int n) const { return n >= 0 && n < PanelCount() && panels_[size_t(n)]->IsHidden(); }

void GUIManager::SetFractions(int n, Fractions f) {
  fractions_[size_t(n)] = f;
  if (View* view = views_[size_t(n)].get()) view->SetFractions(f.left, f.top, f.right, f.bottom);
}

void GUIManager::ShowView(int n, Fractions fractions) {
  SetFractions(n, fractions);
  // A view that is not built takes no place in the visible table.
  if (View* view = views_[size_t(n)].get()) visible_[size_t(visibleCount_++)] = view;
}

void GUIManager::SetViewLayout(int n) {
  layout_ = n;
  ShowViews(LayoutEntries(n));
}

void GUIManager::ShowViews(std::span<const ViewPlace> places) {
  SetRedrawFlags(redraw::kViews);
  visible_.fill(nullptr);
  visibleCount_ = 0;
  for (const ViewPlace& place : places.first(std::min(places.size(), visible_.size())))
    if (IsViewNumber(place.view)) ShowView(place.view, place.fractions);
}

void GUIManager::SwitchViews(int a, int b) {
  SetRedrawFlags(redraw::kViews);
  if (!IsViewNumber(a) || !IsViewNumber(b)) return;
  if (const std::optional<int> kind = MapKindOf(GetView(b)))
    if (PaintControls* painting = context_.Painting()) painting->SetActiveMapKind(*kind);
  View* viewA = GetView(a);
  View* viewB = GetView(b);
  // A view that is not built has no place to trade.
  if (a == b || !viewA || !viewB) return;
  const Fractions fa = fractions_[size_t(a)];
  SetFractions(a, fractions_[size_t(b)]);
  SetFractions(b, fa);
  for (View*& entry : std::span(visible_.data(), size_t(visibleCount_))) {
    if (entry == viewA)
      entry = viewB;
    else if (entry == viewB)
      entry = viewA;
  }
}

void GUIManager::ResetAllViews() {
  // The 3D views and the first two map views.
  for (int n = 0; n <= view_type::kHighlightMap; ++n)
    if (View* view = GetView(n)) view->SetViewType(view->GetViewType());
  SetRedrawFlags(redraw::kViews);
}

void GUIManager::BringMapViewIntoLayout(int mapKind) {
  int firstMapView = -1;
  bool sixVisible = false, fourVisible = false;
  for (View* view : VisibleViews()) {
    const std::optional<int> kind = MapKindOf(view);
    if (kind == mapKind) return;
    const int number = GetViewIndex(view);
    if (kind && firstMapView < 0) firstMapView = number;
    sixVisible = sixVisible || number == 6;
    fourVisible = fourVisible || number == 4;
  }
  int found = -1;
  for (int n = 0; n < view_type::kCount && found < 0; ++n)
    if (MapKindOf(GetView(n)) == mapKind) found = n;
  if (found < 0) return;
  const int replaced = firstMapView >= 0 ? firstMapView : sixVisible ? 6 : fourVisible ? 4 : -1;
  if (replaced >= 0) SwitchViews(replaced, found);
}

std::vector<GUIElement*> GUIManager::PanelsFrontToBack() const {
  std::vector<GUIElement*> order;
  for (bool docked : {false, true})
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
      if ((*it)->IsDocked() == docked) order.push_back(it->get());
  return order;
}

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
  if (viewArea_ == previousViewArea_) return;
  if (g_pKelpaApp) g_pKelpaApp->RequestRefresh();
  previousViewArea_ = viewArea_;
  if (device) device->Clear(0, nullptr, platform::ClearFlag::ZBuffer, 0, 0.0f, 0);
}

bool GUIManager::DispatchMouse(platform::Point point, InputListener*& listener) {
  listener = nullptr;
  for (GUIElement* panel : PanelsFrontToBack()) {
    if (panel->DispatchMouse(point, listener)) return true;
    if (!panel->IsDocked() && panel->IsVisible() && panel->HitTest(point)) {
      listener = nullptr;
      return true;
    }
  }
  for (View* view : VisibleViews())
    if (view->DispatchMouse(point, listener)) return true;
  return false;
}

int GUIManager::HitTest(platform::Point point, bool& overView) const {
  overView = false;
  for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
    if ((*it)->IsPointerOver(point)) return kOverWidget;
  int result = 0;
  for (const View* view : VisibleViews()) {
    // Only the header widgets count as widgets; the rest of the view answers with its cursor kind.
    const auto& headers = view->Children();
    if (std::ranges::any_of(headers, [point](const auto& header) { return header->IsPointerOver(point); })) {
      overView = true;
      return kOverWidget;
    }
    if (view->HitTestVisible(point)) {
      result = view->GetCursorKind();
      overView = true;
    }
  }
  return result;
}

bool GUIManager::UpdateCursor(platform::Point point) {
  if (g_pInputHandler && g_pInputHandler->Capture()) return false;
  bool overView = false;
  const int result = HitTest(point, overView);
  if (result == kOverWidget) {
    if (g_pToolManager) g_pToolManager->SetArrowCursor();
  } else if (result != 0) {
    if (g_pToolManager) g_pToolManager->UpdateCursor();
  }
  return result == 0;
}

void GUIManager::Render(platform::Device& device) {
  LayoutPanels(&device);
  DropStaleToolTip();
  RedrawUncoveredViews();
  for (View* view : VisibleViews()) view->Render(device);
  g_guiFrame.redrawAllViews = false;
  // A view's header may reach past its edge into the panels' strip: panels are drawn again over it.
  if (g_redraw.frame & (redraw::kViews | redraw::kScene)) g_redraw.frame |= redraw::kPanels;
  SetDeviceRenderState(device, platform::RenderState::ZWriteEnable, 0);
  for (bool docked : {true, false})
    for (const auto& panel : panels_)
      if (panel->IsDocked() == docked) panel->Render(device);
  if (activePopup_) activePopup_->DrawPopup(device);
  SetDeviceRenderState(device, platform::RenderState::ZWriteEnable, 1);
  DrawToolTip();
}

std::optional<std::string> GUIManager::ToolTipAt(platform::Point point) const {
  std::string text;
  for (GUIElement* panel : PanelsFrontToBack())
    if (!panel->IsHidden() && panel->GetToolTip(point, text)) return text;
  for (View* view : VisibleViews())
    if (view->GetToolTip(point, text)) return text;
  return std::nullopt;
}

void GUIManager::ShowToolTip(platform::Point point) {
  const std::string old = std::move(toolTip_);
  const std::optional<std::string> found = ToolTipAt(point);
  toolTip_ = found.value_or("");
  if (found) toolTipPoint_ = point;
  if (!toolTip_.empty() && toolTip_ != old) {
    SetRedrawFlags(redraw::kPanels);
    RequestFrame("s_tool_tip");
  }
}

void GUIManager::DropStaleToolTip() {
  if (toolTip_.empty() || ToolTipAt(toolTipPoint_) == toolTip_) return;
  toolTip_.clear();
  g_redraw.frame |= redraw::kPanels;
}

void GUIManager::HideToolTip() {
  if (toolTip_.empty()) return;
  toolTip_.clear();
  SetRedrawFlags(redraw::kPanels);
  RequestFrame("h_tool_tip");
}

platform::Point GUIManager::ToolTipDrawPosition() const {
  constexpr int kRise = 18, kRightMargin = 32;
  platform::Point at{toolTipPoint_.x, toolTipPoint_.y - kRise};
  if (at.y < kRise) at.y += 2 * kRise;
  const int width = g_textPainter.TextWidth(toolTip_);
  if (at.x + width + kRightMargin > int(g_screenLayout.backBufferWidth)) at.x -= width;
  return at;
}

platform::Rect GUIManager::ToolTipRect() const {
  if (toolTip_.empty()) return {};
  // The text starts one pixel right of and above the draw position; its outline reaches a pixel further.
  const platform::Point at = ToolTipDrawPosition();
  return {at.x - 1, at.y - 3, at.x + g_textPainter.TextWidth(toolTip_) + 3, at.y + g_textPainter.LineHeight() + 1};
}

std::vector<platform::Rect> GUIManager::Covers() const {
  std::vector<platform::Rect> covers;
  for (const auto& panel : panels_)
    if (!panel->IsDocked() && !panel->IsHidden()) covers.push_back(panel->GetRect());
  if (!toolTip_.empty()) covers.push_back(ToolTipRect());
  if (activePopup_) covers.push_back(activePopup_->PopupRect());
  return covers;
}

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

void GUIManager::DrawToolTip() const {
  if (toolTip_.empty()) return;
  const platform::Point at = ToolTipDrawPosition();
  g_guiSkin.DrawToolTipText(toolTip_, float(at.x), float(at.y));
}

void GUIManager::SaveScreenshot(platform::Device& device) {
  if (platform::DialogHost* dialogs = platform::GetDialogHost()) {
    platform::FileDialogRequest request;
    request.title = "Save View";
    request.save = true;
    request.filter = kScreenshotFilter;
    request.initialPath = kScreenshotName;
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    if (const std::optional<std::string> path = dialogs->ChooseFile(request)) {
      if (const Status written = WriteScreenshot(device, *path); !written)
        ReportError("The view was not saved to " + *path + ": " + written.reason() + ".");
    }
  }
  SetRedrawFlags(redraw::kAll);
}

Status GUIManager::WriteScreenshot(platform::Device& device, const std::filesystem::path& path) {
  using namespace platform::ClearFlag;
  uint32_t width = 16, height = 16;
  {
    platform::RefPtr<platform::Surface> surface;
    platform::SurfaceDesc desc;
    if (platform::Succeeded(device.GetBackBuffer(0, platform::BackBufferType::Mono, surface.Put())) && surface &&
        platform::Succeeded(surface->GetDesc(&desc)) && desc.width > 0 && desc.height > 0) {
      width = desc.width;
      height = desc.height;
    }
  }
  // Zeroed, so a pass that cannot be read leaves black rather than old memory.
  std::vector<uint32_t> image(size_t(width) * 2 * height * 2, 0u);
  View* view = GetView(view_type::kPerspective);
  const Fractions saved = ViewFractions(view_type::kPerspective);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const bool began = platform::Succeeded(device.BeginScene());
      if (began) {
        device.Clear(0, nullptr, Target | ZBuffer | Stencil, g_guiSkin.Palette(1), 1.0f, 0);
        if (view) {
          const float left = -float(j) / float(2 * width), top = -float(i) / float(2 * height);
          SetFractions(view_type::kPerspective, {left, top, left + 1, top + 1});
          view->SetupCamera(device);
          view->DrawContent(device);
          view->DrawOverlay(device);
        }
        device.EndScene();
      }
      // Read before presenting: a presented back buffer is undefined.
      DeviceBackBuffer(device).ReadBackBuffer([&](const BackBufferPixels& pixels) {
        const uint32_t rows = std::min(pixels.height, height), columns = std::min(pixels.width, width);
        for (uint32_t y = 0; y < rows; ++y) {
          const std::byte* row = pixels.bits.data() + size_t(y) * pixels.pitch;
          for (uint32_t x = 0; x < columns; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            image[size_t(2 * y + i) * (2 * width) + (2 * x + j)] = pixel;
          }
        }
      });
      if (began) device.Present();
    }
  }
  SetFractions(view_type::kPerspective, saved);
  const platform::PixelView pixels{2 * width, 2 * height, size_t(2 * width), image};
  return platform::WriteBmpFile(path, pixels, platform::BmpDepth::Bits24);
}
