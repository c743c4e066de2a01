// What the 3D-view and map-view tool drags send alike: the view's command name, the zoom line, a view
// made the one that redraws, and the start and end of a tool's action.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host.h"

class CommandRouter;
class View;
struct ToolDef;

// "?View:" and the view's name.
std::string ViewTarget(const View& view);
// The block a painting tool's stroke records: "Paint", "Smooth", "DropperColour", else "Unknown".
const char* PaintBlock(int32_t tool);
// The zoom factor and the point it zooms about, as the "Zoom" block records them.
std::string ZoomLine(float zoom, platform::Point point);
// A wheel turn on a view: its "Zoom" block of one line, to this zoom about the point.
void SendZoom(CommandRouter& router, const View& view, float zoom, platform::Point point);
// Only this view redraws while it is worked in.
void MakeViewActive(const View& view);
// The tool a drag starts with (Select without a tool manager), after the undo snapshot it asks for when
// something is selected.
int32_t StartToolAction(CommandRouter& router);
// After the drag: the tool's own command, the tool that follows it when it has one, and no listener.
void FinishToolAction(CommandRouter& router, const ToolDef& tool);
