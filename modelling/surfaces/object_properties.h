// The thirteen object properties with their ranges and defaults, and the names of the UV mapping types.
#pragma once

#include <array>
#include <string_view>

#include "platform/math/angles.h"

struct ObjectPropertyInfo {
  std::string_view name;  // the label the panels show
  float minimum;
  float maximum;
  float defaultValue;
};

inline constexpr int kObjectPropertyCount = 13;

inline constexpr std::array<ObjectPropertyInfo, kObjectPropertyCount> kObjectProperties = {{
    {"Kelpa Displacement", -2.0f, 2.0f, 0.1f},
    {"Smooth Intensity", 0.0f, 1.0f, 0.0f},
    {"Bump Intensity", 0.0f, 1.0f, 1.0f},
    {"Base Light Orientation", 0.0f, platform::kTwoPi, 0.0f},
    {"Highlight Orientation", 0.0f, platform::kTwoPi, 0.0f},
    {"Detail Map U Scale", 0.0f, 1.0f, 0.1f},
    {"Detail Map V Scale", 0.0f, 1.0f, 0.1f},
    {"Shadow Intensity", 0.0f, 1.0f, 1.0f},
    {"Texture Base U", 0.0f, 1.0f, 0.0f},
    {"Texture Base V", 0.0f, 1.0f, 0.0f},
    {"Texture End U", 0.0f, 1.0f, 1.0f},
    {"Texture End V", 0.0f, 1.0f, 1.0f},
    {"Warp Displacement", -2.0f, 2.0f, 0.1f},
}};

// Indices of the properties in the table; "SetOPF" numbers them so.
namespace object_property {
inline constexpr int kKelpaDisplacement = 0;
inline constexpr int kSmoothIntensity = 1;
inline constexpr int kBumpIntensity = 2;
inline constexpr int kBaseLightOrientation = 3;
inline constexpr int kHighlightOrientation = 4;
inline constexpr int kDetailMapUScale = 5;
inline constexpr int kDetailMapVScale = 6;
inline constexpr int kShadowIntensity = 7;
// The part of the paint map the object's texture coordinates cover: base (u, v) to end (u, v).
inline constexpr int kTextureBaseU = 8;
inline constexpr int kTextureBaseV = 9;
inline constexpr int kTextureEndU = 10;
inline constexpr int kTextureEndV = 11;
inline constexpr int kWarpDisplacement = 12;
}  // namespace object_property
// A Kelpa Displacement this close to zero displaces nothing.
inline constexpr float kNegligibleDisplacement = 1e-9f;

// The indices run through the whole table, first to last.
static_assert(kObjectProperties[object_property::kKelpaDisplacement].name == "Kelpa Displacement");
static_assert(kObjectProperties[object_property::kTextureBaseU].name == "Texture Base U");
static_assert(object_property::kWarpDisplacement + 1 == kObjectPropertyCount);

// Indexed by a chart's mapping type: 0 manual, 1 to 6 the automatic projections.
inline constexpr std::array<std::string_view, 7> kUvModeNames = {
    "Edit UV",         "Auto UV: Front",    "Auto UV: Side", "Auto UV: Top",
    "Auto UV: Sphere", "Auto UV: Cylinder", "Shrinkwrap UV",
};
