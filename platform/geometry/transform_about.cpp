// Matrices that move, turn and scale about a centre.
#include "platform/geometry/transform_about.h"

#include "platform/math/matrix.h"

platform::Matrix MatrixTranslate(float x, float y, float z) { return platform::MatrixTranslation(x, y, z); }

// Taking the left factor first, as the header's order has it, the centre goes to the origin, stays
// there under rotation and returns: it is the fixed point.
platform::Matrix MatrixRotateAbout(const Vec3& centre, const Vec3& axis, float angle) {
  return platform::MatrixTranslation(-centre.x, -centre.y, -centre.z) * platform::MatrixRotationAxis(axis, angle) *
         platform::MatrixTranslation(centre.x, centre.y, centre.z);
}

platform::Matrix MatrixScaleAbout(const Vec3& centre, float s) {
  // For example, s = 2 about (1, 0, 0) sends (2, 0, 0) to (3, 0, 0).
  return platform::MatrixTranslation(-centre.x, -centre.y, -centre.z) * platform::MatrixScaling(s, s, s) *
         platform::MatrixTranslation(centre.x, centre.y, centre.z);
}
