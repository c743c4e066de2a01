// The program-wide display options that the menu toggles and the views and render passes read.
#pragma once

#include <cstdint>

// Render modes of the object passes: 0 best, 1 without lightmaps, 2 without lightmaps and textures,
// 3 software lightmaps, 4 software lightmaps with textures, 5 without detail and bump maps.
inline constexpr uint8_t kStartRenderMode = 5;

struct ActivityOptions {
  uint8_t drawEditCurves = 1;
  uint8_t secondCurveFlag = 0;
  uint8_t generalToggle = 0;
  uint8_t renderMode = kStartRenderMode;
  // Set by Activity::RequestRedraw.
  uint8_t redrawWanted = 0;
  // Clear colour of the views, ARGB.
  uint32_t backgroundColour = 0xFF000000;
};

extern ActivityOptions g_activityOptions;
