// Blocks of leaf packets and their boxes.
#include "modelling/raycast/packet_block.h"

#include <cmath>
#include <limits>

namespace {
// A zero direction component gets this inverse, so its slab is everything or nothing without 0 * inf.
constexpr float kFlatInverse = 1e30f;
}  // namespace

PacketBlock::PacketBlock() : minimum{}, maximum{} {
  for (int k = 0; k < 3; ++k) {
    minimum[k] += std::numeric_limits<float>::infinity();
    maximum[k] -= std::numeric_limits<float>::infinity();
  }
}

void PacketBlock::Fill(std::span<const OctreeTriangle> triangles, std::span<const uint32_t> indices,
                       std::span<const uint8_t> leafCounts, float margin) {
  for (size_t i = 0; i < indices.size(); ++i) {
    const int p = static_cast<int>(i) / TrianglePacket::kLanes, lane = static_cast<int>(i) % TrianglePacket::kLanes;
    const OctreeTriangle& tri = triangles[indices[i]];
    packets[p].Set(lane, tri, indices[i], leafCounts[indices[i]] > 1);
    for (const Vec3& corner : {tri.v0, tri.v0 + tri.edge1, tri.v0 + tri.edge2}) {
      const float c[3] = {corner.x, corner.y, corner.z};
      for (int k = 0; k < 3; ++k) {
        minimum[k][p] = std::min(minimum[k][p], c[k] - margin);
        maximum[k][p] = std::max(maximum[k][p], c[k] + margin);
      }
    }
  }
}

SlabRay::SlabRay(const Vec3& o, const Vec3& direction) : origin{}, inverse{}, near{}, usable(true) {
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {direction.x, direction.y, direction.z};
  for (int k = 0; k < 3; ++k) {
    const float inv = ds[k] == 0 ? kFlatInverse : 1 / ds[k];
    // Beyond these the products over- or underflow into infinities and zeros that mean nothing.
    if (!(std::fabs(inv) <= kFlatInverse && std::fabs(inv) >= 1 / kFlatInverse)) usable = false;
    origin[k] += os[k];
    inverse[k] += inv;
    near[k] = inv >= 0;
  }
}
