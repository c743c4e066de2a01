// Feeds arbitrary command lines to the GUI manager, its panels and the tool manager: no crash, views stay in
// place, floating panels keep their title rows inside the client area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "draw/view_camera.h"
#include "gui/context/interface_context.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"
#include "modelling/objects/scene_items.h"
#include "tests/support/recording_contexts.h"

namespace {

// The scene as the managers see it: nothing selected, a paint box that answers its defaults, the cursor from the
// GUI's hit test.
class FuzzContext : public InputContext, public InterfaceContext {
 public:
  bool IsPanelHidden(int panel) override { return gui->IsPanelHidden(panel); }
  bool ArePanelsHidden() override { return gui->PanelsHidden(); }
  bool IsOverPanels(platform::Point) override { return false; }
  bool ExpertGui() override { return false; }
  void UpdateCursor(platform::Point point) override { gui->UpdateCursor(point); }
  void ShowToolTip(platform::Point point) override { gui->ShowToolTip(point); }
  void HideToolTip() override { gui->HideToolTip(); }
  InputListener* ListenerAt(platform::Point) override { return nullptr; }
  std::optional<uint32_t> SelectedObjectFlags() override { return std::nullopt; }
  PaintControls& Painting() override { return painting; }
  void Undo() override {}
  ToolSelection Selection() override { return {}; }
  int CursorKindAt(platform::Point point) override {
    bool overView = false;
    return gui->HitTest(point, overView);
  }
  SceneItems& Items() override { return items; }
  InterfaceLayout& Arrangement() override { return *gui; }

  GUIManager* gui = nullptr;
  SceneItems items;
  test_support::RecordingPaintControls painting;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CommandRouter router;
  g_pCommandRouter = &router;
  FuzzContext context;
  InputHandler input(context);
  GUIManager gui(context);
  ToolManager tools(context, &input);
  context.gui = &gui;
  g_screenLayout.backBufferWidth = 1024;
  g_screenLayout.backBufferHeight = 768;
  gui.CreateViews();
  tools.Startup();

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    router.SendCommand(line);
    tools.CurrentToolState();
    gui.LayoutPanels(nullptr);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Every visible entry is one of the manager's views, and the tools stay inside the table.
  for (View* view : gui.VisibleViews())
    if (gui.GetViewIndex(view) < 0) std::abort();
  if (tools.CurrentTool() < 0 || tools.CurrentTool() >= tools::kCount) std::abort();
  for (int n = 0; n < gui.PanelCount(); ++n) {
    const GUIPanel& panel = *gui.GetPanel(n);
    if (panel.IsDocked() || panel.IsHidden()) continue;
    const platform::Rect r = panel.LocalRect();
    if (r.top < 0 || r.top > 768 - GUIPanel::kTitleHeight || r.left < 0 || r.right > 1024) std::abort();
  }
  g_pCommandRouter = nullptr;
  return 0;
}
