// The seven panels in their slots, with their sizes and starting docks.
#include "gui/panels/panel_kinds.h"

namespace {

// All panels are 158 wide at x 0. Top and bottom give the height, such as 152 for Stored(1, 153).
constexpr int kPanelWidth = 158;

platform::Rect Stored(int top, int bottom) { return {0, top, kPanelWidth, bottom}; }

// Shown panels dock right; hidden ones wait docked left.
std::unique_ptr<GUIPanel> Docked(std::unique_ptr<GUIPanel> panel, bool shown) {
  // SetFlags replaces the flags outright. A hidden panel carries both the left-dock bit and the
  // hidden bit.
  panel->SetFlags(shown ? GUIPanel::kDockRight : (GUIPanel::kDockLeft | GUIElement::kHidden));
  return panel;
}

}  // namespace

// The order of push_back fixes the slot indices. The tools panel is given only the layout.
std::vector<std::unique_ptr<GUIPanel>> MakeStandardPanels(InterfaceContext& context) {
  std::vector<std::unique_ptr<GUIPanel>> panels;
  panels.push_back(Docked(std::make_unique<ToolsPanel>(context.Arrangement(), Stored(0, 49)), true));
  panels.push_back(Docked(std::make_unique<ObjectPanel>(context, Stored(0, 234)), true));
  panels.push_back(Docked(std::make_unique<MaterialPanel>(context, Stored(1, 153)), true));
  panels.push_back(Docked(std::make_unique<ColourPanel>(context, Stored(2, 122)), true));
  panels.push_back(Docked(std::make_unique<BrushPanel>(context, Stored(0, 100)), true));
  panels.push_back(Docked(std::make_unique<LayersPanel>(context, Stored(0, 100)), false));
  panels.push_back(Docked(std::make_unique<GroupsPanel>(context, Stored(0, 504)), false));
  return panels;
}
