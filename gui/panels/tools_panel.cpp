// The tools panel: Select and five columns of tools, one 24-pixel control each.
#include <array>

#include "gui/panels/panel_kinds.h"
#include "gui/tools/tool_table.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/tool_buttons.h"

namespace {

// The six controls are 24 pixels square, below the 16-pixel title row. ControlAt spaces them 25
// apart from x 4: 4, 29, 54, 79, 104 and 129, so the last ends at 153, inside the 158-pixel panel.
constexpr SkinCellSize kControlSize{24, 24};
using namespace tools;
// Each array's order is the order its multi-button offers. The arrays have static storage, so the
// spans given to the buttons stay valid.
constexpr std::array<int32_t, 3> kCreateTools = {kCreateLathe, kCreateLine, kCreateLoft};
constexpr std::array<int32_t, 5> kTransformTools = {kMove, kRotate, kScale, kWidgetMove, kWidgetRotate};
// Straighten comes before Trim.
constexpr std::array<int32_t, 5> kCurveTools = {kAddCurve, kRedrawCurve, kDrawDetails, kStraightenCurve, kTrimCurve};
constexpr std::array<int32_t, 8> kPaintTools = {kPaintBrush, kSmoothBrush, kPickColour, kWarpAdd,
                                                kWarpSub,    kWarpFlatten, kWarpPinch,  kWarpSize};
constexpr std::array<int32_t, 3> kViewTools = {kPan, kOrbit, kZoom};

// Each control starts with the tool the panel names first for it.
static_assert(ToolsPanel::kFirstTools[1] == kCreateTools[0] && ToolsPanel::kFirstTools[2] == kTransformTools[0] &&
              ToolsPanel::kFirstTools[3] == kCurveTools[0] && ToolsPanel::kFirstTools[4] == kPaintTools[0] &&
              ToolsPanel::kFirstTools[5] == kViewTools[0]);

platform::Point ControlAt(int i) { return {4 + 25 * i, 20}; }

}  // namespace

// Select is a single button drawn from the tool table's icon cell. The other five controls are
// multi-buttons over the arrays.
ToolsPanel::ToolsPanel(InterfaceLayout& layout, platform::Rect stored) : GUIPanel(layout, "Tools", stored) {
  AddTitle({34, 1, 100, 8}, "Tools");
  const ToolDef& select = Tool(kFirstTools[0]);
  AddChild(std::make_unique<ToolButton>(kFirstTools[0], this, ControlAt(0), SkinCell{select.iconColumn, select.iconRow},
                                        kControlSize));
  const std::array<std::span<const int32_t>, 5> columns = {kCreateTools, kTransformTools, kCurveTools, kPaintTools,
                                                           kViewTools};
  // Slot 0 holds Select, so column i goes to slot i + 1.
  for (size_t i = 0; i < columns.size(); ++i)
    AddChild(std::make_unique<ToolMultiButton>(layout, columns[i], this, ControlAt(int(i) + 1), kControlSize));
}
