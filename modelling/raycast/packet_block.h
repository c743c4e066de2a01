// Sixteen triangles of an octree leaf as four packets, with each packet's box beside them so one slab test
// tells which packets a ray can reach; the rest are skipped without touching their triangles.
#pragma once

#include <span>

#include "modelling/raycast/triangle_packet.h"

struct alignas(16) PacketBlock {
  static constexpr int kPackets = 4;
  static constexpr int kTriangles = kPackets * TrianglePacket::kLanes;

  // Lane k is packet k's box; an unused packet's box is empty, which no ray reaches.
  packet::Float4 minimum[3], maximum[3];
  TrianglePacket packets[kPackets];

  PacketBlock();
  // Packs up to kTriangles records (indices into `triangles`) and widens each packet's box by `margin`.
  void Fill(std::span<const OctreeTriangle> triangles, std::span<const uint32_t> indices,
            std::span<const uint8_t> leafCounts, float margin);
};

// A ray as the slab test reads it: its origin and inverse direction in every lane.
struct SlabRay {
  packet::Float4 origin[3], inverse[3];
  bool near[3];  // per axis: true when the near side of a box is its minimum
  bool usable;   // false for directions whose inverse could turn a box test into NaN; every box passes then

  SlabRay(const Vec3& o, const Vec3& direction);
};

// Bit k for each packet whose box the ray passes through somewhere in (0, limit].
inline unsigned ReachablePackets(const PacketBlock& block, const SlabRay& ray, float limit) {
  using packet::Float4;
  if (!ray.usable) return (1u << PacketBlock::kPackets) - 1;
  Float4 entry = Float4{} + 0.0f, exit = Float4{} + limit;
  for (int k = 0; k < 3; ++k) {
    const Float4 lo = (block.minimum[k] - ray.origin[k]) * ray.inverse[k];
    const Float4 hi = (block.maximum[k] - ray.origin[k]) * ray.inverse[k];
    const Float4 in = ray.near[k] ? lo : hi, out = ray.near[k] ? hi : lo;
    entry = entry > in ? entry : in;
    exit = exit < out ? exit : out;
  }
  return LaneBits(entry <= exit);
}
