// The render-flag bits of a surface object: the Object menu, the panels and the render passes read them.
#pragma once

#include <cstdint>

// "!?SelectedObject:SetTMF:<bit>,<1|0>" numbers them by bit.
namespace RenderFlag {
inline constexpr uint32_t Fog = 0x1;
inline constexpr uint32_t Glow = 0x2;
inline constexpr uint32_t DoubleSided = 0x4;
inline constexpr uint32_t ShowMeshPoints = 0x8;  // the owner's mesh points are shown instead of the surface
}  // namespace RenderFlag
