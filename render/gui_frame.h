// What the GUI manager decides once per frame and the elements and views read while they draw.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

class View;

// Redraw bits of the frame's word.
namespace redraw {
inline constexpr uint32_t kViews = 1;    // views and layout
inline constexpr uint32_t kScene = 2;    // scene content
inline constexpr uint32_t kPanels = 4;   // panels and cursor only
inline constexpr uint32_t kAll = 7;
}  // namespace redraw

// Owned by the GUI manager; views set the active view and redraw bits through it.
struct GuiFrame {
  uint32_t redrawFlags = 0;
  // Flags collected for the next frame (what commands and widgets ask for).
  uint32_t requestedFlags = 0;
  // The one view being worked in (null: all views take part).
  View* activeView = nullptr;
  // Set while a paint stroke runs: every view redraws; views-pending is what the views report back.
  bool redrawAllViews = false;
  uint8_t viewsPending = 0;
  bool scriptPlaying = false;
  // Drawing options: 1 "Fast Edit", 3 "Expert GUI", and whether hidden line sides are left unlit.
  bool fastEdit = false;
  bool expertGui = false;
  bool hideBackfaces = false;
  // Whether view headers are shown (the input handler sets and clears it) and the mouse position.
  bool headersShown = true;
  platform::Point mouse;
};
extern GuiFrame g_guiFrame;
