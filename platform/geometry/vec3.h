// The program's 3D vector: three 32-bit floats, shared with the math layer, and the tolerance its geometry
// decides parallels by.
#pragma once

#include "platform/math/types.h"

using Vec3 = platform::Vector3;

// Below this a denominator counts as zero (lines parallel, a ray in a plane, a triangle edge-on).
inline constexpr float kParallelTolerance = 1e-9f;
