// What the GUI manager decides once per frame and the elements and views read while they draw.
#pragma once

#include <cstdint>

#include "core/redraw.h"

// Owned by the GUI manager; the redraw word itself is the frame loop's (core/redraw.h).
struct GuiFrame {
  // Set while a paint stroke runs: every view redraws; views-pending is what the views report back.
  bool redrawAllViews = false;
  uint8_t viewsPending = 0;
  bool scriptPlaying = false;
};
extern GuiFrame g_guiFrame;
