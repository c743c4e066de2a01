// Whether a triangle and an axis-aligned box overlap (T. Akenine-Moeller, "Fast 3D Triangle-Box Overlap
// Testing", 2001): separating axes, touching counts as overlapping.
#pragma once

#include "platform/geometry/bounding_box.h"

// The box's own axes are tested exactly; the plane and edge axes carry a margin of a few float roundings of
// the box size, so a triangle that touches a cell is never lost to rounding (a false overlap only costs a test).
bool TriangleOverlapsBox(const Vec3& a, const Vec3& b, const Vec3& c, const BoundingBox& box);
