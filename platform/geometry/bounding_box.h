// An axis-aligned box that grows by points and boxes.
#pragma once

#include <algorithm>
#include <cfloat>

#include "platform/geometry/vec3.h"

struct BoundingBox {
  // Empty: minimum above maximum on every axis.
  Vec3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
  Vec3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  void Reset() { *this = BoundingBox(); }
  void AddPoint(const Vec3& p) {
    minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
    maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
  }
  // Grows each side separately, so adding an empty box changes nothing.
  void AddBox(const BoundingBox& b) {
    minimum = {std::min(minimum.x, b.minimum.x), std::min(minimum.y, b.minimum.y), std::min(minimum.z, b.minimum.z)};
    maximum = {std::max(maximum.x, b.maximum.x), std::max(maximum.y, b.maximum.y), std::max(maximum.z, b.maximum.z)};
  }
  // False when separated on any axis; touching counts as overlapping.
  bool Overlaps(const BoundingBox& b) const {
    return minimum.x <= b.maximum.x && b.minimum.x <= maximum.x && minimum.y <= b.maximum.y &&
           b.minimum.y <= maximum.y && minimum.z <= b.maximum.z && b.minimum.z <= maximum.z;
  }
};
