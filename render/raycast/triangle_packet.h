// Four triangles of an octree leaf side by side, tested against one ray at once with the same arithmetic
// as the single-triangle test (so both give the same hits), in the compiler's portable vector types.
#pragma once

#include <cstdint>

#include "render/raycast/triangle_records.h"

namespace packet {
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));  // a lane is all ones or all zeros
}  // namespace packet

struct alignas(16) TrianglePacket {
  static constexpr int kLanes = 4;
  static constexpr uint32_t kEmptyLane = 0xFFFFFFFF;

  packet::Float4 v0[3], edge1[3], edge2[3], normal[3];  // x, y and z of each lane
  packet::Mask4 doubleSided;
  uint32_t triangle[kLanes] = {kEmptyLane, kEmptyLane, kEmptyLane, kEmptyLane};  // the records' indices

  // Unused lanes keep zero geometry, which no ray hits.
  TrianglePacket() : v0{}, edge1{}, edge2{}, normal{}, doubleSided{} {}
  void Set(int lane, const OctreeTriangle& tri, uint32_t index);
};

// Bit k set for each lane k whose mask is set.
inline unsigned LaneBits(packet::Mask4 m) {
  return (m[0] & 1u) | (m[1] & 2u) | (m[2] & 4u) | (m[3] & 8u);
}

struct PacketHits {
  packet::Mask4 hit;  // lanes hit ahead of the origin (t > 0)
  packet::Float4 u, v, t;
  packet::Mask4 back;
};

[[gnu::always_inline]] inline PacketHits TestPacket(const TrianglePacket& p, const Vec3& origin,
                                                    const Vec3& direction) {
  using packet::Float4, packet::Mask4;
  const Float4 d[3] = {direction.x - Float4{}, direction.y - Float4{}, direction.z - Float4{}};
  const auto cross = [](const Float4* a, const Float4* b, Float4* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  const auto dot = [](const Float4* a, const Float4* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const Mask4 front = dot(d, p.normal) < 0;
  Float4 pv[3], q[3];
  cross(d, p.edge2, pv);
  const Float4 det = dot(p.edge1, pv);
  const Float4 s[3] = {origin.x - p.v0[0], origin.y - p.v0[1], origin.z - p.v0[2]};
  const Float4 u = dot(s, pv);
  cross(s, p.edge1, q);
  const Float4 v = dot(d, q);
  const Mask4 inside = ((det > 0) & (u >= 0) & (v >= 0) & (u + v <= det)) |
                       ((det < 0) & (u <= 0) & (v <= 0) & (u + v >= det));
  const Float4 inv = 1 / det;
  const Float4 t = dot(p.edge2, q) * inv;
  return {(front | p.doubleSided) & inside & (t > 0), u * inv, v * inv, t, ~front};
}
