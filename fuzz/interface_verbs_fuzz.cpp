// Feeds arbitrary command lines to the GUI manager and the tool manager: no crash, views stay in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "gui/gui_manager.h"
#include "gui/tool_manager.h"
#include "render/gui_element.h"

namespace {

class FuzzPanel : public GUIElement {
 public:
  FuzzPanel() : GUIElement("Panel", nullptr, {0, 0, 158, 100}) {}
  std::string GetTypeName() const override { return "Panel"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CommandRouter router;
  g_pCommandRouter = &router;
  InputHandler input;
  GUIManager gui;
  ToolManager tools(&input);
  gui.CreateViews();
  gui.AddPanel(std::make_unique<FuzzPanel>());
  gui.AddPanel(std::make_unique<FuzzPanel>());
  gui.InstallRouterSeams(router);
  gui.InstallToolSeams(tools.Seams());
  tools.Startup();

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    router.SendCommand(line);
    tools.CurrentToolState();
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Every visible entry is one of the manager's views, and the tools stay inside the table.
  for (View* view : gui.VisibleViews())
    if (gui.GetViewIndex(view) < 0) std::abort();
  if (tools.CurrentTool() < 0 || tools.CurrentTool() >= tools::kCount) std::abort();
  g_pCommandRouter = nullptr;
  return 0;
}
