// The triangle records ray queries test, and their ray tests (after Moeller and Trumbore, 1997).
// Barycentric bounds are inclusive, so a ray through an edge or vertex shared by two triangles hits one.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/geometry/vec3.h"

namespace raycast_math {
// Inline here because the tests run millions of times a frame.
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace raycast_math

// What a query reads of one octree triangle, on one cache line; its shading vertices are kept beside.
struct alignas(64) OctreeTriangle {
  Vec3 v0;
  Vec3 edge1;            // second vertex minus first
  Vec3 edge2;            // third vertex minus first
  Vec3 normal;           // edge1 x edge2 normalised; zero for a degenerate triangle
  uint64_t mailbox = 0;  // the number of the last ray tested against it
  uint32_t doubleSided = 0;

  static OctreeTriangle Make(const Vec3& a, const Vec3& b, const Vec3& c, bool doubleSided);
};
static_assert(sizeof(OctreeTriangle) == 64);

struct TriangleHit {
  float u = 0, v = 0;  // barycentric weights of the second and third vertex
  float t = 0;         // may be 0 or negative; callers demand t > 0
  bool back = false;
};

// Culling test: a triangle seen from behind (direction . normal not below 0) is tested only when
// double-sided, and then reported as a back hit. The barycentric bounds are checked before dividing, so
// the one division is spent on hits only.
[[gnu::always_inline]] inline bool IntersectTriangle(const OctreeTriangle& tri, const Vec3& origin,
                                                     const Vec3& direction, TriangleHit& hit) {
  using raycast_math::Cross, raycast_math::Dot;
  const bool back = !(Dot(direction, tri.normal) < 0);
  if (back && !tri.doubleSided) return false;
  const Vec3 p = Cross(direction, tri.edge2);
  const float det = Dot(tri.edge1, p);
  const Vec3 s = origin - tri.v0;
  const float u = Dot(s, p);
  const Vec3 q = Cross(s, tri.edge1);
  const float v = Dot(direction, q);
  // Inside when u, v and det - u - v all share det's sign (or are 0).
  const bool inside = (det > 0 && u >= 0 && v >= 0 && u + v <= det) || (det < 0 && u <= 0 && v <= 0 && u + v >= det);
  if (!inside) return false;
  const float inv = 1 / det;
  hit = {u * inv, v * inv, Dot(tri.edge2, q) * inv, back};
  return true;
}

// The grid's record: the machine's query number as mailbox, the first vertex and both edges.
struct GridTriangle {
  uint64_t mailbox = 0;
  Vec3 v0;
  Vec3 edge1;
  Vec3 edge2;
};

// Both sides count; only the ray parameter is answered.
inline bool IntersectTwoSided(const Vec3& v0, const Vec3& edge1, const Vec3& edge2, const Vec3& origin,
                              const Vec3& direction, float& t) {
  using raycast_math::Cross, raycast_math::Dot;
  const Vec3 p = Cross(direction, edge2);
  const float det = Dot(edge1, p);
  // Below the tolerance the ray runs in the triangle's plane.
  if (!(std::fabs(det) > kParallelTolerance)) return false;
  const float inv = 1 / det;
  const Vec3 s = origin - v0;
  const float u = Dot(s, p) * inv;
  if (!(u >= 0 && u <= 1)) return false;
  const Vec3 q = Cross(s, edge1);
  const float v = Dot(direction, q) * inv;
  if (!(v >= 0 && u + v <= 1)) return false;
  t = Dot(edge2, q) * inv;
  return true;
}
