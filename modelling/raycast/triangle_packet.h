// Four triangles of an octree leaf side by side, tested against one ray at once with the same arithmetic
// as the single-triangle test (so both give the same hits), in the compiler's portable vector types.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "modelling/raycast/triangle_records.h"

namespace packet {
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));  // a lane is all ones or all zeros
}  // namespace packet

struct alignas(16) TrianglePacket {
  static constexpr int kLanes = 4;
  static constexpr uint32_t kEmptyLane = 0xFFFFFFFF;

  // In the order a test reads them.
  uint32_t triangle[kLanes] = {kEmptyLane, kEmptyLane, kEmptyLane, kEmptyLane};  // the records' indices
  uint8_t occupied = 0;                                                          // bit k: lane k holds a triangle
  uint8_t shared = 0;        // bit k: lane k's triangle lies in other leaves too, so its mailbox matters
  uint8_t count = 0;         // lanes occupied
  packet::Float4 normal[3];  // x, y and z of each lane
  packet::Mask4 doubleSided;
  packet::Float4 edge2[3], edge1[3], v0[3];

  // Unused lanes keep zero geometry, which no ray hits.
  TrianglePacket() : normal{}, doubleSided{}, edge2{}, edge1{}, v0{} {}
  void Set(int lane, const OctreeTriangle& tri, uint32_t index, bool inOtherLeaves);
};

// Bit k set for each lane k whose mask is set.
inline unsigned LaneBits(packet::Mask4 m) {
#if defined(__SSE__)
  return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));  // one instruction
#else
  return (m[0] & 1u) | (m[1] & 2u) | (m[2] & 4u) | (m[3] & 8u);
#endif
}

struct PacketHits {
  packet::Mask4 hit = {};  // lanes hit ahead of the origin (t > 0)
  packet::Float4 u = {}, v = {}, t = {};
  packet::Mask4 back = {};
};

namespace packet {
inline Float4 Dot(const Float4* a, const Float4* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void Cross(const Float4* a, const Float4* b, Float4* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
}  // namespace packet

// The ray's direction in every lane.
struct PacketRay {
  Vec3 origin;
  packet::Float4 d[3];

  PacketRay(const Vec3& o, const Vec3& direction)
      : origin(o), d{direction.x - packet::Float4{}, direction.y - packet::Float4{}, direction.z - packet::Float4{}} {}
  // Lanes whose triangle the ray sees from the front.
  packet::Mask4 Front(const TrianglePacket& p) const { return packet::Dot(d, p.normal) < 0; }
};

// `front` is ray.Front(p), which callers have at hand to skip packets seen only from behind.
[[gnu::always_inline]] inline PacketHits TestPacket(const TrianglePacket& p, const PacketRay& ray,
                                                    packet::Mask4 front) {
  using packet::Float4, packet::Mask4, packet::Dot, packet::Cross;
  const Float4* d = ray.d;
  const Vec3& origin = ray.origin;
  Float4 pv[3], q[3];
  Cross(d, p.edge2, pv);
  const Float4 det = Dot(p.edge1, pv);
  const Float4 s[3] = {origin.x - p.v0[0], origin.y - p.v0[1], origin.z - p.v0[2]};
  const Float4 u = Dot(s, pv);
  Cross(s, p.edge1, q);
  const Float4 v = Dot(d, q);
  // Inside when u, v and det - u - v all share det's sign (or are 0): with det's sign bit flipped into u, v
  // and u + v (which is exact), one set of comparisons serves both signs.
  const Mask4 sign = std::bit_cast<Mask4>(det) & std::numeric_limits<int32_t>::min();
  const auto flip = [sign](Float4 x) { return std::bit_cast<Float4>(std::bit_cast<Mask4>(x) ^ sign); };
  const Mask4 inside =
      (front | p.doubleSided) & (det != 0) & (flip(u) >= 0) & (flip(v) >= 0) & (flip(u + v) <= flip(det));
  // Most packets hold no triangle the ray passes through: they are done without the division.
  PacketHits hits;
  if (!LaneBits(inside)) return hits;
  const Float4 inv = 1 / det;
  hits.t = Dot(p.edge2, q) * inv;
  hits.hit = inside & (hits.t > 0);
  hits.u = u * inv;
  hits.v = v * inv;
  hits.back = ~front;
  return hits;
}
