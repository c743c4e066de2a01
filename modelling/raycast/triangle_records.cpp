// Octree triangle records.
#include "modelling/raycast/triangle_records.h"

#include "platform/math/vector.h"

// Stores the first vertex and the two edges from it, which is the form the ray tests read. The
// winding a, b, c sets the normal's direction, and so which side counts as front: swapping b and c
// flips it.
OctreeTriangle OctreeTriangle::Make(const Vec3& a, const Vec3& b, const Vec3& c, bool doubleSided) {
  OctreeTriangle tri;
  tri.v0 = a;
  tri.edge1 = b - a;
  tri.edge2 = c - a;
  tri.normal = platform::Normalize(raycast_math::Cross(tri.edge1, tri.edge2));
  tri.doubleSided = doubleSided ? 1 : 0;
  return tri;
}
