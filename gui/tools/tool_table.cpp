// The tool records and their cursors.
#include "gui/tools/tool_table.h"

#include <algorithm>
#include <string>

#include "core/command_text.h"

namespace {

using platform::CursorShape;

// Only the index decides the right-button tool, so the warp brushes must keep the last indices,
// from kWarpAdd (22) on; any row placed after them would also subtract under the right button.
constexpr ToolDef Def(int32_t index, std::string_view id, std::string_view name, std::string_view command,
                      ToolGroup group, uint32_t flags, int32_t next, int32_t ctrl, int32_t shift, int32_t both,
                      int32_t cursorId, int32_t column, int32_t row) {
  // Every tool pans under the middle button; the warp brushes subtract under the right one.
  const bool warpBrush = index >= tools::kWarpAdd;
  // Designated initializers must follow the struct's declaration order, so these fields keep
  // ToolDef's order.
  return ToolDef{.index = index,
                 .middleButtonTool = tools::kPan,
                 .rightButtonTool = warpBrush ? tools::kWarpSub : tools::kSelect,
                 .toolId = id,
                 .displayName = name,
                 .iconColumn = column,
                 .iconRow = row,
                 .cursorId = cursorId,
                 .nextTool = next,
                 .ctrlTool = ctrl,
                 .shiftTool = shift,
                 .ctrlShiftTool = both,
                 .flags = flags,
                 .command = command,
                 .group = group};
}

// One-letter group names keep each row on one line.
constexpr auto G = ToolGroup::General;
constexpr auto O = ToolGroup::Object;
constexpr auto C = ToolGroup::Curve;
constexpr auto P = ToolGroup::Painting;
// Every transform, trim, straighten and widget tool sends this same command when its drag ends.
constexpr std::string_view kTransUpdate = "!?SelectedObject:Trans:Update";

// Columns are index, id, display name, command, group, flags, next tool, Ctrl tool, Shift tool,
// Ctrl+Shift tool, cursor id, icon column and icon row. Flags 0x807 on the create tools are
// kDrawing, kNextAfterAction, kClearsSelection and kPaintOverMaps, and next tool 4 makes Add Curve
// current after the create action. Select under Ctrl gives Create Line, under Shift Create Loft,
// and under both Create Lathe. The warp brushes carry 0x4008 (kWarpBrush with kNeedsObject); Warp
// Size has 0x4000 alone and sends its SizeStop command.
constexpr std::array<ToolDef, tools::kCount> kTools = {{
    Def(0, "tSelect", "Select", "", G, 0x800, 0, 2, 3, 1, 162, 3, 0),
    Def(1, "tCLathe", "Create Lathe", "!Scene:Create:Lathe", G, 0x807, 4, 2, 3, 1, 159, 4, 0),
    Def(2, "tCLine", "Create Line", "!Scene:Create:Line", G, 0x807, 4, 2, 3, 1, 160, 5, 0),
    Def(3, "tCLoft", "Create Loft", "!Scene:Create:Loft", G, 0x807, 4, 2, 3, 1, 161, 6, 0),
    Def(4, "tCAdd", "Add Curve", "!?SelectedObject:Curve:New", O, 0x909, 0, 10, 9, 11, 163, 3, 1),
    Def(5, "tCRedraw", "Redraw Curve", "!?SelectedCurve:ReDraw:_", C, 0x811, 0, 13, 12, 5, 164, 6, 1),
    Def(6, "tCDRedraw", "Draw Details", "!?SelectedCurve:DetReDraw:_", C, 0x811, 0, 13, 12, 5, 165, 5, 1),
    Def(7, "tCTrim", "Trim Curve", kTransUpdate, C, 0x810, 0, 13, 12, 5, 184, 5, 2),
    Def(8, "tCRule", "Straighten Curve Segment", kTransUpdate, C, 0x810, 0, 13, 12, 5, 185, 6, 2),
    Def(9, "tMove", "Move", kTransUpdate, O, 0x8A0, 0, 10, 9, 11, 166, 4, 1),
    Def(10, "tRotate", "Rotate", kTransUpdate, O, 0x8A0, 0, 10, 9, 11, 167, 3, 2),
    Def(11, "tScale", "Scale", kTransUpdate, O, 0x8A0, 0, 10, 9, 11, 168, 4, 2),
    Def(12, "tWidgit", "Widgit Move", kTransUpdate, C, 0x2A00, 0, 13, 12, 6, 169, 3, 3),
    Def(13, "tWidRot", "Widgit Rotate", kTransUpdate, C, 0x2A00, 0, 13, 12, 6, 180, 6, 3),
    Def(14, "tPaint", "Paint Brush", "", P, 0x440, 0, 16, 15, 17, 170, 4, 3),
    Def(15, "tSmooth", "Smooth Brush", "", P, 0x440, 0, 16, 15, 17, 171, 5, 3),
    Def(16, "tDropcol", "Pick Colour", "", P, 0x400, 0, 16, 18, 17, 172, 4, 4),
    Def(17, "tDropsurf", "Pick Material", "", P, 0x800, 0, 16, 18, 17, 173, 5, 4),
    Def(18, "tDropmod", "Pick Properties", "", P, 0x800, 0, 16, 18, 17, 174, 6, 4),
    Def(19, "tPan", "Pan", "", G, 0x0, 0, 20, 19, 21, 175, 3, 4),
    Def(20, "tOrbit", "Orbit", "", G, 0x0, 0, 20, 19, 21, 176, 3, 5),
    Def(21, "tZoom", "Zoom", "", G, 0x0, 0, 20, 19, 21, 177, 4, 5),
    Def(22, "tWarpAdd", "Warp Add", "", O, 0x4008, 0, 25, 24, 26, 191, 7, 3),
    Def(23, "tWarpSub", "Warp Sub", "", O, 0x4008, 0, 25, 24, 26, 192, 8, 3),
    Def(24, "tWarpFlatten", "Warp Flatten", "", O, 0x4008, 0, 25, 24, 26, 193, 9, 3),
    Def(25, "tWarpSize", "Warp Size", "!Scene:Warp:SizeStop", G, 0x4000, 0, 25, 24, 26, 194, 7, 4),
    Def(26, "tWarpPinch", "Warp Pinch", "", O, 0x4008, 0, 25, 24, 26, 195, 8, 4),
}};

// Every row stands at its own index, and each tool name at its row.
constexpr bool RowsStandAtTheirIndex() {
  // This is checked at compile time, so Tool(i).index always equals i and FindToolById can return
  // the stored index.
  for (size_t i = 0; i < kTools.size(); ++i)
    if (kTools[i].index != int32_t(i)) return false;
  return true;
}
static_assert(RowsStandAtTheirIndex());
// Each tools:: constant must name the row holding its id, or the build fails.
constexpr bool Named(int32_t tool, std::string_view id) { return kTools[size_t(tool)].toolId == id; }
static_assert(Named(tools::kSelect, "tSelect") && Named(tools::kCreateLathe, "tCLathe") &&
              Named(tools::kCreateLine, "tCLine") && Named(tools::kCreateLoft, "tCLoft") &&
              Named(tools::kAddCurve, "tCAdd") && Named(tools::kRedrawCurve, "tCRedraw") &&
              Named(tools::kDrawDetails, "tCDRedraw") && Named(tools::kTrimCurve, "tCTrim") &&
              Named(tools::kStraightenCurve, "tCRule") && Named(tools::kMove, "tMove") &&
              Named(tools::kRotate, "tRotate") && Named(tools::kScale, "tScale") &&
              Named(tools::kWidgetMove, "tWidgit") && Named(tools::kWidgetRotate, "tWidRot") &&
              Named(tools::kPaintBrush, "tPaint") && Named(tools::kSmoothBrush, "tSmooth") &&
              Named(tools::kPickColour, "tDropcol") && Named(tools::kPickMaterial, "tDropsurf") &&
              Named(tools::kPickProperties, "tDropmod") && Named(tools::kPan, "tPan") &&
              Named(tools::kOrbit, "tOrbit") && Named(tools::kZoom, "tZoom") && Named(tools::kWarpAdd, "tWarpAdd") &&
              Named(tools::kWarpSub, "tWarpSub") && Named(tools::kWarpFlatten, "tWarpFlatten") &&
              Named(tools::kWarpSize, "tWarpSize") && Named(tools::kWarpPinch, "tWarpPinch"));

// Drawing tools aim with a cross, transforms and views with move shapes, brushes with a hand.
constexpr std::array<ToolCursor, tools::kCount> kCursors = {{
    {159, {15, 15}, CursorShape::Crosshair}, {160, {15, 15}, CursorShape::Crosshair},
    {161, {15, 15}, CursorShape::Crosshair}, {162, {2, 2}, CursorShape::Arrow},
    {163, {15, 15}, CursorShape::Crosshair}, {164, {15, 15}, CursorShape::Crosshair},
    {165, {15, 15}, CursorShape::Crosshair}, {166, {15, 15}, CursorShape::Move},
    {167, {15, 15}, CursorShape::SizeAll},   {168, {15, 15}, CursorShape::SizeAll},
    {169, {15, 15}, CursorShape::Move},      {170, {15, 15}, CursorShape::Hand},
    {171, {15, 15}, CursorShape::Hand},      {172, {1, 30}, CursorShape::Crosshair},
    {173, {1, 30}, CursorShape::Crosshair},  {174, {1, 30}, CursorShape::Crosshair},
    {175, {15, 15}, CursorShape::Move},      {176, {15, 15}, CursorShape::SizeAll},
    {177, {15, 15}, CursorShape::SizeAll},   {180, {15, 15}, CursorShape::SizeAll},
    {184, {15, 15}, CursorShape::Crosshair}, {185, {15, 15}, CursorShape::Crosshair},
    {191, {15, 15}, CursorShape::Hand},      {192, {15, 15}, CursorShape::Hand},
    {193, {15, 15}, CursorShape::Hand},      {194, {15, 15}, CursorShape::SizeAll},
    {195, {15, 15}, CursorShape::Hand},
}};

}  // namespace

// The span's fixed extent lets callers rely on exactly 27 rows.
std::span<const ToolDef, tools::kCount> ToolTable() { return kTools; }

// at() throws std::out_of_range for an index outside 0..26 rather than reading past the table.
const ToolDef& Tool(int32_t index) { return kTools.at(static_cast<std::size_t>(index)); }

BrushFamily ToolBrushFamily(int32_t tool) {
  using namespace tools;
  // Select, the create tools, Trim, Straighten, the paint brush, the pickers and the view tools
  // all land in the default Paint family.
  switch (tool) {
    case kSmoothBrush:
      return BrushFamily::Smooth;
    // Curve drawing and the object transforms share the widget-move family.
    case kAddCurve:
    case kRedrawCurve:
    case kDrawDetails:
    case kMove:
    case kRotate:
    case kScale:
    case kWidgetMove:
      return BrushFamily::WidgitMove;
    case kWidgetRotate:
      return BrushFamily::WidgitRotate;
    case kWarpAdd:
    case kWarpSub:
    case kWarpFlatten:
    case kWarpSize:
    case kWarpPinch:
      return BrushFamily::Warp;
    default:
      return BrushFamily::Paint;
  }
}

std::optional<int32_t> FindToolById(std::string_view name) {
  // Blanks are stripped from the request only: " t Move " finds tMove, while "tmove" finds
  // nothing.
  const std::string id = WithoutBlanks(name);
  // Ids in the table are distinct, so at most one row matches.
  for (const ToolDef& tool : kTools)
    if (tool.toolId == id) return tool.index;
  return std::nullopt;
}

std::optional<int32_t> FindToolByDisplayName(std::string_view name) {
  // Rows are searched in table order, and the first display name that matches wins.
  for (const ToolDef& tool : kTools)
    if (SameIgnoringBlanks(tool.displayName, name)) return tool.index;
  return std::nullopt;
}

// Cursors are found by id, not by position, since the cursor table's order differs from the tool
// table's. Most use the hot spot (15, 15); the arrow's is (2, 2) and the three pickers' is (1,
// 30).
std::optional<ToolCursor> FindToolCursor(int32_t cursorId) {
  const auto it = std::ranges::find(kCursors, cursorId, &ToolCursor::cursorId);
  if (it == kCursors.end()) return std::nullopt;
  return *it;
}
