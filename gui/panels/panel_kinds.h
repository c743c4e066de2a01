// The seven panels: tools, object properties, materials, colour, brush, layers and groups, each with its
// fixed set of widgets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/panels/gui_panel.h"
#include "gui/tools/tool_table.h"
#include "gui/widgets/value_area.h"

class ColourTypeMenu;
class GUILabel;

class ToolsPanel : public GUIPanel {
 public:
  // The first tool of each of the six controls.
  static constexpr std::array<int32_t, 6> kFirstTools = {tools::kSelect,   tools::kCreateLathe, tools::kMove,
                                                         tools::kAddCurve, tools::kPaintBrush,  tools::kPan};
  ToolsPanel(InterfaceLayout& layout, platform::Rect stored);
};

class ObjectPanel : public GUIPanel {
 public:
  ObjectPanel(InterfaceContext& context, platform::Rect stored);
};

class MaterialPanel : public GUIPanel {
 public:
  MaterialPanel(InterfaceContext& context, platform::Rect stored);

 protected:
  void BeforeDraw() override;

 private:
  GUILabel* caption_ = nullptr;
};

class ColourPanel : public GUIPanel {
 public:
  ColourPanel(InterfaceContext& context, platform::Rect stored);

 protected:
  // Fits "Colour:" and the colour type's name into the title row.
  void BeforeDraw() override;

 private:
  ColourAreaMemory memory_;
  GUILabel* caption_ = nullptr;
  ColourTypeMenu* typeMenu_ = nullptr;
};

class BrushPanel : public GUIPanel {
 public:
  BrushPanel(InterfaceContext& context, platform::Rect stored);

 protected:
  // The captions follow the paint box's current brush family.
  void BeforeDraw() override;

 private:
  InterfaceContext& context_;
  GUILabel* title_ = nullptr;
  GUILabel* second_ = nullptr;
  GUILabel* third_ = nullptr;
};

class LayersPanel : public GUIPanel {
 public:
  LayersPanel(InterfaceContext& context, platform::Rect stored);
};

class GroupsPanel : public GUIPanel {
 public:
  GroupsPanel(InterfaceContext& context, platform::Rect stored);
};

// The panels in their slots (0 Tools .. 6 Groups), shown ones docked right, hidden ones docked left.
std::vector<std::unique_ptr<GUIPanel>> MakeStandardPanels(InterfaceContext& context);
