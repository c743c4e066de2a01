// Four 32-bit words naming the corners of a quad.
#pragma once

#include <cstdint>

struct Quad {
  int32_t corner[4] = {0, 0, 0, 0};

  void Clear() { corner[0] = corner[1] = corner[2] = corner[3] = 0; }
};
