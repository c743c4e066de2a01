// The texture-map views' drags by tool: paint strokes, the dropper, selection, pan and zoom as script blocks.
#include "scene/tool_drags/map_tool_drag.h"

#include <string>

#include "core/command_router.h"
#include "core/redraw.h"
#include "gui/tools/tool_manager.h"
#include "gui/tools/tool_table.h"
#include "scene/tool_drags/tool_drag_lines.h"

namespace {

// Where the selection ray of a map view starts.
constexpr Vec3 kSelectOrigin{0, 0, -100};

// Move records this point for selection and painting, while panning measures with ScreenToWholeMap
// instead.
TexturePoint MapPointAt(const TextureView& view, platform::Point p) { return view.ScreenToMap(float(p.x), float(p.y)); }

}  // namespace

// Each branch names a listener and opens a script block that Move adds lines to and End closes. A
// tool that matches no branch opens no block, so Move records nothing for it and End's
// EndScriptIfOpen has nothing to close.
void MapToolDrag::Start(TextureView& view) {
  using namespace tool_flags;
  CommandRouter& router = *g_pCommandRouter;
  tool_ = StartToolAction(router);
  const ToolDef& tool = ::Tool(tool_);
  if (tool_ == tools::kPan) {
    router.SetListener(ViewTarget(view));
    // The whole-map point under the press is what Move measures the first pan step from.
    panPoint_ = view.ScreenToWholeMap(float(view.Press().x), float(view.Press().y));
    router.StartScript("Pan");
  } else if (tool_ == tools::kZoom) {
    router.SetListener(ViewTarget(view));
    router.StartScript("Zoom");
  } else if (tool_ == tools::kSelect) {
    // Select sends Prepare, then a one-line SetSelectOrigin block with the fixed origin behind the
    // map plane. Only then does it open SelectMeshCurve, and Move records the press point at once.
    router.SetListener("Scene");
    router.SendToListener("Select:Prepare");
    router.StartScript("SetSelectOrigin");
    router.RecordVector(kSelectOrigin);
    router.EndScript();
    router.StartScript("SelectMeshCurve");
    Move(view);
  } else if (tool.Has(kPainting)) {
    // Over a map the effective tool may be the paint brush standing in for another: it becomes current.
    if (::Tool(g_pToolManager->CurrentTool()).group != ToolGroup::Painting)
      router.SendCommand("!ToolManager:SetTool:" + std::string(tool.toolId));
    router.SetListener("PaintBox");
    // PaintBox is told which of the view's maps the stroke goes to before the block opens.
    router.SendToListener("SetActiveTexture:" + std::to_string(view.MapKind()));
    router.StartScript(PaintBlock(tool_));
    Move(view);
  }
}

void MapToolDrag::Move(TextureView& view) {
  CommandRouter& router = *g_pCommandRouter;
  const ToolDef& tool = ::Tool(tool_);
  const TexturePoint point = MapPointAt(view, view.Last());
  if (tool_ == tools::kPan) {
    const TexturePoint under = view.ScreenToWholeMap(float(view.Last().x), float(view.Last().y));
    // The pan is shifted back by how far the map point under the cursor has moved. For example,
    // pan u 0.5 with the point moving from 0.2 to 0.3 records 0.4, so the map follows the cursor.
    router.RecordFloatPair(view.PanU() - (under.u - panPoint_.u), view.PanV() - (under.v - panPoint_.v));
    MakeViewActive(view);
    // The map has moved: the same pixel now lies over another map point.
    panPoint_ = view.ScreenToWholeMap(float(view.Last().x), float(view.Last().y));
  } else if (tool_ == tools::kZoom) {
    // A vertical step of 20 pixels gives 1 - 0.1 = 0.9 times the current zoom, always about the
    // press point.
    router.RecordNamed(ZoomLine((1 - float(view.Step().y) * 0.005f) * view.Zoom(), view.Press()));
    MakeViewActive(view);
  } else if (tool_ == tools::kSelect) {
    router.RecordVector({point.u, point.v, 0});
    MakeViewActive(view);
  }
  // Each move of a painting tool records the map point as a u,v pair.
  if (tool.Has(tool_flags::kPainting)) {
    router.RecordFloatPair(point.u, point.v);
    MakeViewActive(view);
  }
}

void MapToolDrag::End(TextureView& view) {
  CommandRouter& router = *g_pCommandRouter;
  const ToolDef& tool = ::Tool(tool_);
  router.EndScriptIfOpen();
  // The listener is still "Scene" from Start, so the cleanup reaches the selection.
  if (tool_ == tools::kSelect) router.SendToListener("Select:CleanUp2D");
  if (tool_ == tools::kPan || tool_ == tools::kZoom) MakeViewActive(view);
  // FinishToolAction clears the listener, so it must come after the cleanup line above.
  FinishToolAction(router, tool);
}

void MapToolDrag::Wheel(TextureView& view, float notches, platform::Point point) {
  CommandRouter& router = *g_pCommandRouter;
  // Two notches give 1.5 times the zoom, and one notch back gives 0.75 times.
  SendZoom(router, view, (notches * 0.25f + 1) * view.Zoom(), point);
}
