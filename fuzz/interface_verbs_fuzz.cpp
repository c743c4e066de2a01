// Feeds arbitrary command lines to the GUI manager, its panels and the tool manager: no crash, views stay in
// place, floating panels keep their title rows inside the client area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/command_router.h"
#include "draw/view_camera.h"
#include "gui/context/interface_context.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"
#include "tests/support/interface_wiring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing selected, a paint box that answers its defaults, the cursor from the GUI's hit test.
  test_support::InterfaceWiring wiring;
  CommandRouter& router = wiring.router;
  GUIManager& gui = wiring.gui;
  ToolManager& tools = wiring.tools;
  wiring.interfaceContext.gui = &gui;
  g_screenLayout.backBufferWidth = 1024;
  g_screenLayout.backBufferHeight = 768;
  gui.CreateViews(GUIManager::StandardViews(wiring.viewScene));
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
  return 0;
}
