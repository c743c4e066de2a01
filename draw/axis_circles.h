// The warp-size gizmo: three circles around a point, one in each coordinate plane.
#pragma once

#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

class PrimitiveBatch;

// Circles of `radius` around `centre` in the x-y, z-y and z-x planes, 16 lines each.
void DrawAxisCircles(PrimitiveBatch& lines, const Vec3& centre, float radius, platform::Color colour);
