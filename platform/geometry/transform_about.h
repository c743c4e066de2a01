// Matrices that move, turn and scale about a centre, for the transform tools.
#pragma once

#include "platform/geometry/vec3.h"
#include "platform/math/types.h"

platform::Matrix MatrixTranslate(float x, float y, float z);
// Translation by -centre, rotation about the axis by the angle (radians), translation by centre.
platform::Matrix MatrixRotateAbout(const Vec3& centre, const Vec3& axis, float angle);
// Translation by -centre, uniform scaling by s, translation by centre.
platform::Matrix MatrixScaleAbout(const Vec3& centre, float s);
