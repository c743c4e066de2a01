// A ray: origin and direction (not necessarily of unit length).
#pragma once

#include "platform/geometry/vec3.h"

struct Ray {
  Vec3 origin;
  Vec3 direction;
};
