// Tool buttons and tool multi buttons: faces with the tool in use, highlight frames, and the tool choice.
#include "gui/widgets/tool_buttons.h"

#include <algorithm>

#include "core/command_text.h"
#include "gui/tools/tool_manager.h"
#include "gui/tools/tool_table.h"
#include "gui/widgets/widget_support.h"

namespace {

// The highlight frames sit two pixels around a face.
constexpr float kFrameMargin = 2;

// Both tool reads go to the global tool manager on every call, so each face and frame reflects the
// tool state at the moment it is drawn, not at construction.
int32_t EffectiveTool() { return g_pToolManager->EffectiveTool(); }
int32_t CurrentTool() { return g_pToolManager->CurrentTool(); }

// The icon is taken from the tool table's column and row for the tool; the callers draw it at
// whatever face or choice size they pass.
SkinCell IconOf(int32_t tool) { return {Tool(tool).iconColumn, Tool(tool).iconRow}; }

}  // namespace

// The command names the tool by its table id string, not by its index, so the receiver sees the
// same text whichever button sent it.
void SendSetTool(int32_t tool) { widgets::Send("!ToolManager:SetTool:" + std::string(Tool(tool).toolId)); }

ToolButton::ToolButton(int32_t tool, GUIElement* parent, platform::Point position, SkinCell face, SkinCellSize size)
    : GUIButton(parent, position, face, size), tool_(tool) {}

std::string ToolButton::GetTypeName() const { return std::string(Tool(tool_).displayName); }

// Only the effective tool gets a frame here, drawn kFrameMargin pixels around the face; a hidden
// button draws nothing at all.
void ToolButton::Render(platform::Device& device) {
  if (IsHidden()) return;
  DrawFace(device);
  if (EffectiveTool() == tool_) DrawHighlight(device, skin_cells::kEffectiveTool, kFrameMargin);
}

// The widget rectangle is the position plus the face size, and the choices form a grid one column
// wide with one row per tool. The tools are copied into the member vector, so the caller's span
// does not need to outlive the button.
ToolMultiButton::ToolMultiButton(InterfaceLayout& layout, std::span<const int32_t> tools, GUIElement* parent,
                                 platform::Point position, SkinCellSize size)
    : MultiGUIButton(layout, parent, {position.x, position.y, position.x + size.width, position.y + size.height},
                     {1, int(tools.size())}, size, int(tools.size()), skin_cells::kMultiChoiceMark),
      tools_(tools.begin(), tools.end()) {}

// The effective tool is searched before the current one, and the first match wins. With tools {5,
// 7, 9}, effective 3 and current 9, the effective tool is missing, so the result is 2. If neither
// tool is in the list, the result is 0.
int ToolMultiButton::GetCurrent() const {
  for (int32_t tool : {EffectiveTool(), CurrentTool()})
    if (auto it = std::ranges::find(tools_, tool); it != tools_.end()) return int(it - tools_.begin());
  return 0;
}

std::string ToolMultiButton::GetTypeName() const { return std::string(Tool(tools_[size_t(GetCurrent())]).displayName); }

// The drawing order is icon, overlay cell, pressed shading, then frame, so the frame stays on top.
// The effective tool's frame takes precedence over the chosen tool's frame, so at most one frame
// is drawn.
void ToolMultiButton::DrawFace(platform::Device& device, int current) {
  const platform::Rect r = GetRect();
  const SkinCellSize size = FaceSize();
  const int32_t tool = tools_[size_t(current)];
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), IconOf(tool), size);
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), overlay_, size);
  if (pressed_) DrawPressedOverlay(device, r);
  if (tool == EffectiveTool())
    DrawSkinFrame(device, r, skin_cells::kEffectiveTool, kFrameMargin);
  else if (tool == CurrentTool())
    DrawSkinFrame(device, r, skin_cells::kChosenTool, kFrameMargin);
}

// The choice cell's rectangle is built from the drop-down origin and the choice size. Only the
// effective tool is framed in the list; the hovered row gets the pressed shading.
void ToolMultiButton::DrawChoice(platform::Device& device, int choice, platform::Point at) {
  const SkinCellSize size = GetChoiceSize();
  const platform::Rect cell{at.x, at.y, at.x + size.width, at.y + size.height};
  const int32_t tool = tools_[size_t(choice)];
  g_guiSkin.DrawCell(device, float(at.x), float(at.y), IconOf(tool), size);
  if (choice == hovered_) DrawPressedOverlay(device, cell);
  if (tool == EffectiveTool()) DrawSkinFrame(device, cell, skin_cells::kEffectiveTool, kFrameMargin);
}
