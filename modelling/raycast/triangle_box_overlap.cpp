// Triangle against box by separating axes (T. Akenine-Moeller, 2001).
#include "modelling/raycast/triangle_box_overlap.h"

#include <algorithm>
#include <cmath>

#include "modelling/raycast/triangle_records.h"

namespace {

// Relative slack on the box's projected radius, against the rounding of moving the triangle to the centre.
constexpr float kRoundingMargin = 1e-5f;

// Separated along `axis` when the triangle's projection lies wholly beyond the box's.
bool SeparatedAlong(const Vec3& axis, const Vec3 (&v)[3], const Vec3& half) {
  using raycast_math::Dot;
  const float p0 = Dot(axis, v[0]), p1 = Dot(axis, v[1]), p2 = Dot(axis, v[2]);
  const float radius =
      (half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z)) * (1 + kRoundingMargin);
  return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

bool SeparatedOnBoxAxes(const Vec3& a, const Vec3& b, const Vec3& c, const BoundingBox& box) {
  return std::min({a.x, b.x, c.x}) > box.maximum.x || std::max({a.x, b.x, c.x}) < box.minimum.x ||
         std::min({a.y, b.y, c.y}) > box.maximum.y || std::max({a.y, b.y, c.y}) < box.minimum.y ||
         std::min({a.z, b.z, c.z}) > box.maximum.z || std::max({a.z, b.z, c.z}) < box.minimum.z;
}

bool WithinBox(const Vec3& p, const BoundingBox& box) {
  return p.x >= box.minimum.x && p.x <= box.maximum.x && p.y >= box.minimum.y && p.y <= box.maximum.y &&
         p.z >= box.minimum.z && p.z <= box.maximum.z;
}

}  // namespace

bool TriangleOverlapsBox(const Vec3& a, const Vec3& b, const Vec3& c, const BoundingBox& box) {
  if (SeparatedOnBoxAxes(a, b, c, box)) return false;
  if (WithinBox(a, box) && WithinBox(b, box) && WithinBox(c, box)) return true;  // the usual small triangle
  using raycast_math::Cross;
  const Vec3 centre = (box.minimum + box.maximum) * 0.5f;
  const Vec3 half = (box.maximum - box.minimum) * 0.5f;
  const Vec3 v[3] = {a - centre, b - centre, c - centre};
  const Vec3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  if (SeparatedAlong(Cross(edges[0], edges[1]), v, half)) return false;  // the triangle's plane
  constexpr Vec3 kBoxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Vec3& axis : kBoxAxes)
    for (const Vec3& edge : edges)
      if (SeparatedAlong(Cross(axis, edge), v, half)) return false;
  return true;
}
