// The owner of the in-viewport interface: views and their layouts, panels, mouse routing, tool tips,
// redraw flags and screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_target.h"
#include "core/redraw.h"
#include "core/view_types.h"
#include "gui/context/interface_context.h"
#include "gui/context/interface_layout.h"
#include "gui/panels/gui_panel.h"
#include "platform/gfx/device.h"
#include "platform/host/host.h"
#include "platform/status.h"
#include "render/views/view.h"
#include "render/views/view_scene.h"

// Command target "GUIManager". One instance, built by the activity and published through
// g_pGUIManager; the redraw word and the single view live in g_guiFrame, where the views read them.
class GUIManager : public CommandTarget, public InterfaceLayout {
 public:
  static constexpr int kMaxVisibleViews = 9;
  static constexpr int kMaxPanels = 32;
  static constexpr int kStartLayout = view_layout::kFour;
  static constexpr const char* kScreenshotName = "Screenshot.BMP";
  static constexpr const char* kScreenshotFilter = "BMP (*.bmp) |*.bmp|All Files (*.*) |*.*||";
  // Hit-test answer over a panel or a view's header widget.
  static constexpr int kOverWidget = 1;

  struct Fractions {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Fractions&) const = default;
  };
  // A view and its place in the view area.
  struct ViewPlace {
    int view;
    Fractions fractions;
  };
  // Builds view n (0 .. 14); null leaves the slot empty.
  using ViewFactory = std::function<std::unique_ptr<View>(int number)>;

  explicit GUIManager(InterfaceContext& context);
  ~GUIManager() override;
  GUIManager(const GUIManager&) = delete;
  GUIManager& operator=(const GUIManager&) = delete;

  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "GUIManager"; }

  // The redraw word ORs; it is cleared by the application after each frame.
  static void SetRedrawFlags(uint32_t bits) { AddRedrawFlags(bits); }
  static uint32_t RedrawFlags() { return g_redraw.requested; }
  // The one gate for render states that touch depth writes (the override holds them).
  static platform::Status SetDeviceRenderState(platform::Device& device, platform::RenderState state, uint32_t value);

  // The perspective, camera and six orthogonal views of the scene; the texture-map views are not built here yet.
  static std::unique_ptr<View> MakeStandardView(ViewScene& scene, int number);
  static ViewFactory StandardViews(ViewScene& scene) {
    return [&scene](int number) { return MakeStandardView(scene, number); };
  }
  // Builds the views with their headers, sets the start layout, creates the panels and registers
  // "GUIManager".
  void CreateViews(const ViewFactory& factory);
  // The seven panels, each registered with the router under its name.
  void CreatePanels();
  // Panels are placed, drawn and asked in the order they were added; at most 32.
  bool AddPanel(std::unique_ptr<GUIPanel> panel);
  GUIPanel* GetPanel(int n) const;

  View* GetView(int n) const override;
  int GetViewIndex(const View* view) const;
  // A visible view whose name is exactly `name`, as its command face.
  CommandTarget* FindViewByName(std::string_view name) const;
  const ViewCamera* GetPerspectiveCamera() const;
  const ViewCamera* GetCameraViewCamera() const;
  std::span<View* const> VisibleViews() const { return {visible_.data(), std::size_t(visibleCount_)}; }
  Fractions ViewFractions(int n) const;
  int Layout() const override { return layout_; }
  // The layout the single-view choice of a layout button returns to.
  int RememberedLayout() const override { return rememberedLayout_; }
  void SetRememberedLayout(int layout) override { rememberedLayout_ = layout; }
  InterfaceContext& Context() const { return context_; }

  int PanelCount() const { return int(panels_.size()); }
  bool IsPanelHidden(int n) const;
  bool PanelsHidden() const override { return panelsHidden_; }
  const platform::Rect& ViewArea() const { return viewArea_; }
  void SetActivePopup(GUIElement* popup) override { activePopup_ = popup; }
  GUIElement* ActivePopup() const { return activePopup_; }

  // Places the panels (each column's last reaching the client's bottom) and leaves the rest to the views.
  void LayoutPanels(platform::Device* device);
  // Panels last to first (floating, then docked), then the visible views. A visible floating panel
  // takes a press on its background: true with no listener.
  bool DispatchMouse(platform::Point point, InputListener*& listener);
  int HitTest(platform::Point point, bool& overView) const;
  bool UpdateCursor(platform::Point point);

  void SetViewLayout(int n);
  // Exactly these views at these places, in this order (the activity's own layouts); the layout number
  // stays.
  void ShowViews(std::span<const ViewPlace> places);
  void SwitchViews(int a, int b);
  void ResetAllViews();
  void BringMapViewIntoLayout(int mapKind);
  void Render(platform::Device& device);

  void ShowToolTip(platform::Point point);
  void HideToolTip();
  const std::string& ToolTipText() const { return toolTip_; }
  // Where the tip is drawn: above the pointer, below it near the top edge, left of it near the right.
  platform::Point ToolTipDrawPosition() const;
  // The pixels the tip's outlined text covers; empty without a tip.
  platform::Rect ToolTipRect() const;

  // Asks for a file, then writes the perspective view at twice the back-buffer size.
  void SaveScreenshot(platform::Device& device);
  // The four half-pixel passes and the file; when the file cannot be written, why not.
  Status WriteScreenshot(platform::Device& device, const std::filesystem::path& path);

 private:
  // Panels in the order they are asked for the mouse: last to first, floating ones first.
  std::vector<GUIElement*> PanelsFrontToBack() const;
  void SetFractions(int n, Fractions fractions);
  void ShowView(int n, Fractions fractions);
  void RequestFrame(const char* reason) const;
  // The tip of what is under a point, hidden elements left out; none over nothing that has one.
  std::optional<std::string> ToolTipAt(platform::Point point) const;
  // A tip whose element has gone from under it (hidden, moved, or replaced by another) goes too.
  void DropStaleToolTip();
  void DrawToolTip() const;
  // What is drawn over the views: the visible floating panels, the tool tip and an open list.
  std::vector<platform::Rect> Covers() const;
  // Redraws every view in this frame when something drawn over the view area last frame is gone or moved.
  void RedrawUncoveredViews();
  bool IsViewNumber(int n) const { return n >= 0 && n < view_type::kCount; }

  std::array<View*, kMaxVisibleViews> visible_{};
  int visibleCount_ = 0;
  std::array<std::unique_ptr<View>, view_type::kCount> views_;
  std::array<Fractions, view_type::kCount> fractions_{};
  std::vector<std::unique_ptr<GUIPanel>> panels_;
  platform::Rect viewArea_;
  platform::Rect previousViewArea_;
  bool panelsHidden_ = false;
  std::string toolTip_;
  platform::Point toolTipPoint_;
  std::vector<platform::Rect> covers_;
  InterfaceContext& context_;
  GUIElement* activePopup_ = nullptr;
  int layout_ = 0;
  int rememberedLayout_ = kStartLayout;
};

// The one GUI manager, published by the activity that owns it.
extern GUIManager* g_pGUIManager;
