// Triangle records for ray tests.
#include "core/triangle.h"

#include "platform/math/vector.h"

// Only the first vertex and two edges are kept; no vertex links or normal.
void TriangleEdges::Set(const Vec3& first, const Vec3& second, const Vec3& third) {
  word = 0;
  v0 = first;
  edge1 = second - first;
  edge2 = third - first;
}

void Triangle::Set(const Vec3& first, const Vec3& second, const Vec3& third, uint32_t caller_value) {
  word = 0;
  // These are the caller's vertices, not copies; they must stay in place while the record is used.
  vertex[0] = &first;
  vertex[1] = &second;
  vertex[2] = &third;
  v0 = first;
  edge1 = second - first;
  edge2 = third - first;
  // The normal's direction follows the winding first, second, third.
  normal = platform::Normalize(platform::Cross(edge1, edge2));
  value = caller_value;
}
