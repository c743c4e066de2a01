// What model changes tell the application: GUI redraw flags, dirty views and frame requests.
#pragma once

#include <cstdint>

// GUI redraw flags: 1 views and layout, 2 scene content, 4 panels and cursor, 7 everything.
namespace redraw {
inline constexpr uint32_t kViews = 1;
inline constexpr uint32_t kScene = 2;
inline constexpr uint32_t kPanels = 4;
inline constexpr uint32_t kAll = 7;
}  // namespace redraw

// Each does nothing while there is no application or its GUI manager has not installed the call.
void AddRedrawFlags(uint32_t flags);
void MarkAllViewsDirty();
void RequestRender();
// The ending of every change to the scene's object list: all redraw flags and a frame.
void RedrawEverything();
