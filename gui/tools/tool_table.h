// The fixed table of the 27 tools: alternatives under buttons and modifiers, requirements, cursors.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/paint_controls.h"
#include "platform/host/host.h"

// Flag bits of a tool record.
namespace tool_flags {
inline constexpr uint32_t kDrawing = 0x1;          // stroke drawn into the scratch curve
inline constexpr uint32_t kNextAfterAction = 0x2;  // the next tool becomes current after the action
inline constexpr uint32_t kClearsSelection = 0x4;  // choosing it sends "Select:None" to the scene
inline constexpr uint32_t kNeedsObject = 0x8;      // else the fallback tool, and after the keys Select
inline constexpr uint32_t kNeedsCurve = 0x10;
inline constexpr uint32_t kNeedsObjectOrCurve = 0x20;
inline constexpr uint32_t kNeedsObjectStrict = 0x40;
inline constexpr uint32_t kTransform = 0x80;
inline constexpr uint32_t kDetailsOnCurve = 0x100;  // acts as Draw Details while a curve is selected
inline constexpr uint32_t kWidget = 0x200;
inline constexpr uint32_t kPainting = 0x400;
inline constexpr uint32_t kPaintOverMaps = 0x800;  // acts as Paint Brush over a texture-map view
inline constexpr uint32_t kNeedsCurveOrWidget = 0x2000;
inline constexpr uint32_t kWarpBrush = 0x4000;
// Tools with any of these save an undo snapshot before they act on a selection.
inline constexpr uint32_t kSnapshotBeforeAction =
    kNeedsObject | kNeedsCurve | kNeedsObjectOrCurve | kNeedsCurveOrWidget;
}  // namespace tool_flags

// The context menu a tool's group chooses.
enum class ToolGroup : int32_t { General = 0, Object = 1, Curve = 2, Painting = 3 };

// The tools by their index in the table.
namespace tools {
inline constexpr int32_t kSelect = 0;
inline constexpr int32_t kCreateLathe = 1;
inline constexpr int32_t kCreateLine = 2;
inline constexpr int32_t kCreateLoft = 3;
inline constexpr int32_t kAddCurve = 4;
inline constexpr int32_t kRedrawCurve = 5;
inline constexpr int32_t kDrawDetails = 6;
inline constexpr int32_t kTrimCurve = 7;
inline constexpr int32_t kStraightenCurve = 8;
inline constexpr int32_t kMove = 9;
inline constexpr int32_t kRotate = 10;
inline constexpr int32_t kScale = 11;
inline constexpr int32_t kWidgetMove = 12;
inline constexpr int32_t kWidgetRotate = 13;
inline constexpr int32_t kPaintBrush = 14;
inline constexpr int32_t kSmoothBrush = 15;
inline constexpr int32_t kPickColour = 16;
inline constexpr int32_t kPickMaterial = 17;
inline constexpr int32_t kPickProperties = 18;
inline constexpr int32_t kPan = 19;
inline constexpr int32_t kOrbit = 20;
inline constexpr int32_t kZoom = 21;
inline constexpr int32_t kWarpAdd = 22;
inline constexpr int32_t kWarpSub = 23;
inline constexpr int32_t kWarpFlatten = 24;
inline constexpr int32_t kWarpSize = 25;
inline constexpr int32_t kWarpPinch = 26;
inline constexpr int32_t kCount = 27;
}  // namespace tools

struct ToolDef {
  int32_t index = 0;
  int32_t middleButtonTool = 0;
  int32_t rightButtonTool = 0;
  std::string_view toolId;
  std::string_view displayName;
  int32_t iconColumn = 0;
  int32_t iconRow = 0;
  int32_t cursorId = 0;
  int32_t nextTool = 0;
  int32_t ctrlTool = 0;
  int32_t shiftTool = 0;
  int32_t ctrlShiftTool = 0;
  uint32_t flags = 0;
  // Sent by the views when the tool's stroke or drag ends; empty for none.
  std::string_view command;
  ToolGroup group = ToolGroup::General;

  bool Has(uint32_t bits) const { return (flags & bits) != 0; }
};

std::span<const ToolDef, tools::kCount> ToolTable();
const ToolDef& Tool(int32_t index);
// The paint box's brush family a tool paints, smooths, moves or warps with; the paint brush's for the others.
BrushFamily ToolBrushFamily(int32_t tool);

// The tool whose id is `name` once blanks are dropped (script playback strips them); ids compare
// exactly and case-sensitively.
std::optional<int32_t> FindToolById(std::string_view name);
// The tool whose display name is `name`, with or without its blanks ("Create Lathe", "CreateLathe").
std::optional<int32_t> FindToolByDisplayName(std::string_view name);

// A tool cursor: its resource number, hot spot, and the shape the host shows for it.
struct ToolCursor {
  int32_t cursorId = 0;
  platform::Point hotSpot;
  platform::CursorShape shape = platform::CursorShape::Arrow;
};
// The cursor of a cursor id from the table; nullopt for an id no tool uses.
std::optional<ToolCursor> FindToolCursor(int32_t cursorId);

// The context kinds of the view headers' context menus (the tool manager's menu context): the one a tool's
// group chooses.
enum class MenuContext : int {
  File = int(ToolGroup::General),
  Object = int(ToolGroup::Object),
  Curve = int(ToolGroup::Curve),
  Paint = int(ToolGroup::Painting),
};
