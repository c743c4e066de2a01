// What the 3D-view and map-view tool drags send alike.
#include "scene/tool_drags/tool_drag_lines.h"

#include <cstdio>

#include "core/command_router.h"
#include "core/redraw.h"
#include "gui/tools/tool_manager.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/scene_items.h"
#include "render/views/view.h"

std::string ViewTarget(const View& view) { return "?View:" + view.ViewName(); }

// The dropper is grouped with the painting tools here, and any other tool id records "Unknown".
const char* PaintBlock(int32_t tool) {
  return tool == tools::kPaintBrush    ? "Paint"
         : tool == tools::kSmoothBrush ? "Smooth"
         : tool == tools::kPickColour  ? "DropperColour"
                                       : "Unknown";
}

std::string ZoomLine(float zoom, platform::Point point) {
  char text[64];
  // The zoom has three decimals, so 1.23456 about (10,20) becomes "1.235,10,20".
  std::snprintf(text, sizeof text, "%.3f,%d,%d", zoom, point.x, point.y);
  return text;
}

// A wheel turn is one whole block, opened and closed at once, unlike a drag whose block stays open
// across moves.
void SendZoom(CommandRouter& router, const View& view, float zoom, platform::Point point) {
  router.SetListener(ViewTarget(view));
  router.StartScript("Zoom");
  router.RecordNamed(ZoomLine(zoom, point));
  router.EndScript();
}

void MakeViewActive(const View& view) {
  AddRedrawFlags(redraw::kViews);
  // The redraw state keeps the view's number as the single view to redraw.
  g_redraw.singleView = view.Number();
}

int32_t StartToolAction(CommandRouter& router) {
  const int32_t tool = g_pToolManager->CurrentToolState();
  const ToolDef& def = Tool(tool);
  // The snapshot is sent only for tools flagged for it and only with a selection, before any line
  // of the action itself.
  if (def.Has(tool_flags::kSnapshotBeforeAction) && CurrentScene().HasSelection())
    router.SendCommand("!UndoManager:SaveSelection:" + std::string(def.displayName));
  return tool;
}

void FinishToolAction(CommandRouter& router, const ToolDef& tool) {
  // The order is the tool's command, then the following tool and its cursor, then the listener is
  // dropped last.
  if (!tool.command.empty()) router.SendCommand(std::string(tool.command));
  if (tool.Has(tool_flags::kNextAfterAction)) {
    g_pToolManager->SetCurrentTool(tool.nextTool);
    g_pToolManager->UpdateCursor();
  }
  router.ClearListener();
}
