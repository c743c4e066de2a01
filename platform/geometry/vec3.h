// The program's 3D vector: three 32-bit floats, shared with the math layer.
#pragma once

#include "platform/math/types.h"

using Vec3 = platform::Vector3;
