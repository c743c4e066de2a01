// The program-wide display options that the menu toggles and the views and render passes read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Render modes of the object passes, as "!Scene:RenderMode:" numbers them. A script may choose any byte; the
// passes draw a mode without a name as Best.
enum class RenderMode : uint8_t {
  Best = 0,
  NoLightmaps = 1,
  NoLightmapsOrTextures = 2,
  SoftwareLightmaps = 3,
  SoftwareLightmapsWithTextures = 4,
  NoDetailOrBumpMaps = 5,
  Count = 6,
};
inline constexpr RenderMode kStartRenderMode = RenderMode::NoDetailOrBumpMaps;
// The views clear to this grey until another background colour is chosen.
inline constexpr uint32_t kStartBackgroundColour = 0xFF6A707A;

// The drawing options of the View menu, by index.
namespace drawing_option {
inline constexpr int kSmoothLines = 0;
// Views redraw only what changed; picks accept elements facing away.
inline constexpr int kFastEdit = 1;
inline constexpr int kShowEditCurves = 2;
// View headers show only while the pointer is over them.
inline constexpr int kExpertGui = 3;
inline constexpr int kPoints = 4;
inline constexpr int kNormals = 5;
inline constexpr int kEdgeMidpoints = 6;
inline constexpr int kEdges = 7;
// Lines facing away are drawn unlit.
inline constexpr int kHideBackfaces = 8;
// Selections skip interior elements.
inline constexpr int kHideInterior = 9;
inline constexpr int kCount = 10;
// Whether command verbs read the option (quad-mesh picks and selections), so a recording must carry it.
constexpr bool ChangesVerbs(int index) { return index == kFastEdit || index == kHideInterior; }
}  // namespace drawing_option

struct ActivityOptions {
  uint8_t drawEditCurves = 1;
  uint8_t secondCurveFlag = 0;
  uint8_t generalToggle = 0;
  RenderMode renderMode = kStartRenderMode;
  // Set by Activity::RequestRedraw.
  uint8_t redrawWanted = 0;
  // Clear colour of the views, ARGB.
  uint32_t backgroundColour = kStartBackgroundColour;
  std::array<bool, drawing_option::kCount> drawing{true, false, true, false, false, false, false, false, true, false};

  // False for an index outside the options.
  bool DrawingOption(int index) const {
    return index >= 0 && index < drawing_option::kCount && drawing[static_cast<std::size_t>(index)];
  }
};

extern ActivityOptions g_activityOptions;
