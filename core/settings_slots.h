// The program's remembered file names (the settings table g_settings) by slot, with the file each starts as.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum class SettingsSlot : int {
  Document = 0,  // the last document opened or saved
  BaseLightMap = 1,
  HighlightMap = 2,
  BaseColourMap = 3,  // shared by the Highlight Colour and Shadow maps
  DetailMap = 4,
  KelpaMap = 5,  // shared by the Bump and Warp maps
  Backdrop = 6,
  LastImage = 7,  // the last painted image saved
  Import = 8,     // the last OBJ file imported
  Count = 9,
};

inline constexpr std::array<std::string_view, static_cast<size_t>(SettingsSlot::Count)> kSettingsStart = {
    "objects\\default.klp", "baselights\\default.jpg", "highlights\\default.jpg",
    "maps\\white.jpg",      "maps\\default.jpg",       "maps\\defaultkelpa.jpg",
    "maps\\default.jpg",    "maps\\sketch.bmp",        "objects\\default.obj",
};

// The start value of a slot.
constexpr std::string_view SettingsStart(SettingsSlot slot) { return kSettingsStart[static_cast<size_t>(slot)]; }
