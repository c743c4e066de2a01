// The views of the render window by type, and the layouts that show them. A view's type is also its number:
// its place among the GUI manager's views, and what the menus and scripts name it by.
#pragma once

namespace view_type {
inline constexpr int kPerspective = 0;
inline constexpr int kCamera = 1;
inline constexpr int kFront = 2;
inline constexpr int kBack = 3;
inline constexpr int kLeft = 4;
inline constexpr int kRight = 5;
inline constexpr int kTop = 6;
inline constexpr int kBottom = 7;
// The texture-map views, one for each map kind that can be painted or looked at.
inline constexpr int kBaseLightMap = 8;
inline constexpr int kHighlightMap = 9;
inline constexpr int kBaseColourMap = 10;
inline constexpr int kHighlightColourMap = 11;
inline constexpr int kDetailMap = 12;
inline constexpr int kBumpMap = 13;
inline constexpr int kKelpaMap = 14;
inline constexpr int kFirstMap = kBaseLightMap;
inline constexpr int kLastMap = kKelpaMap;
inline constexpr int kCount = 15;
}  // namespace view_type

// The view layouts "!GUIManager:SetViewLayout:" chooses: how many views share the view area.
namespace view_layout {
inline constexpr int kOne = 0;
inline constexpr int kTwo = 1;
inline constexpr int kThree = 2;
inline constexpr int kFour = 3;
inline constexpr int kSix = 4;
inline constexpr int kNine = 5;
}  // namespace view_layout

// How the scene lays out its views: the four views, the marked view alone, or the material editor.
namespace layout_mode {
inline constexpr int kFourViews = 0;
inline constexpr int kFullWindow = 1;
inline constexpr int kMaterialEditor = 2;
}  // namespace layout_mode
