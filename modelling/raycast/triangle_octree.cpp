// Triangle octree: build by octant subdivision, queries by the parametric traversal of Revelles, Urena and
// Lastra ("An Efficient Parametric Algorithm for Octree Traversal", 2000).
#include "modelling/raycast/triangle_octree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "modelling/raycast/ray_counters.h"
#include "modelling/raycast/triangle_box_overlap.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

float Axis(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The fractional part, so texture coordinates land in [0, 1). Floats from 2^23 up are whole numbers; a
// truncation rather than floor keeps this free of library calls.
float Wrap(float x) {
  if (!(std::fabs(x) < 0x1p23f)) return 0;
  float f = x - static_cast<float>(static_cast<int32_t>(x));
  if (f < 0) f += 1;
  return f < 1 ? f : 0;
}

// Of the child entered first, from the plane the ray enters the node by (the largest entry parameter).
int FirstChild(float tx0, float ty0, float tz0, float txm, float tym, float tzm) {
  int child = 0;
  if (tx0 > ty0 && tx0 > tz0) {  // entering through the x plane
    if (tym < tx0) child |= 2;
    if (tzm < tx0) child |= 1;
  } else if (ty0 > tz0) {  // through the y plane
    if (txm < ty0) child |= 4;
    if (tzm < ty0) child |= 1;
  } else {  // through the z plane
    if (txm < tz0) child |= 4;
    if (tym < tz0) child |= 2;
  }
  return child;
}

// The child after the current one: across whichever of its three exit planes comes first (8: none, the ray
// leaves the node).
int NextChild(float tx, int x, float ty, int y, float tz, int z) {
  if (tx < ty && tx < tz) return x;
  return ty < tz ? y : z;
}

}  // namespace

void OctreeNode::CubeAround() {
  const Vec3 size = box.maximum - box.minimum;
  const float half = std::max({size.x, size.y, size.z}) * 0.5f;
  const Vec3 middle = (box.minimum + box.maximum) * 0.5f;
  box.minimum = middle - Vec3{half, half, half};
  box.maximum = middle + Vec3{half, half, half};
}

BoundingBox OctreeNode::ChildBox(int i) const {
  BoundingBox child;
  child.minimum = {(i & 4) ? centre.x : box.minimum.x, (i & 2) ? centre.y : box.minimum.y,
                   (i & 1) ? centre.z : box.minimum.z};
  child.maximum = {(i & 4) ? box.maximum.x : centre.x, (i & 2) ? box.maximum.y : centre.y,
                   (i & 1) ? box.maximum.z : centre.z};
  return child;
}

void TriangleOctree::ReserveMore(size_t triangles, size_t shadingVertices) {
  triangles_.reserve(triangles_.size() + triangles);
  mailboxes_.reserve(mailboxes_.size() + triangles);
  corners_.reserve(corners_.size() + triangles);
  shading_.reserve(shading_.size() + shadingVertices);
}

uint32_t TriangleOctree::AddShadingVertex(const ShadingVertex& vertex) {
  shading_.push_back(vertex);
  return static_cast<uint32_t>(shading_.size() - 1);
}

int TriangleOctree::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const std::array<uint32_t, 3>& shading,
                                bool doubleSided) {
  triangles_.push_back(OctreeTriangle::Make(a, b, c, doubleSided));
  mailboxes_.push_back(0);
  corners_.push_back(shading);
  return GetTriangleCount() - 1;
}

BoundingBox TriangleOctree::MarginBox(int i) const {
  const OctreeTriangle& tri = GetTriangle(i);
  BoundingBox box;
  box.AddPoint(tri.v0);
  box.AddPoint(tri.v0 + tri.edge1);
  box.AddPoint(tri.v0 + tri.edge2);
  const Vec3 margin{kTriangleMargin, kTriangleMargin, kTriangleMargin};
  box.minimum -= margin;
  box.maximum += margin;
  return box;
}

void TriangleOctree::Build() {
  BoundingBox box;
  for (int i = 0; i < GetTriangleCount(); ++i) box.AddBox(MarginBox(i));
  nodes_.clear();
  links_.clear();
  leafTriangles_.clear();
  blocks_.clear();
  if (GetTriangleCount() > kMaxUnsortedTriangles) {
    PlantRoot(box);
    SubdivideRoot(kLeafTriangles, kDepth);
  }
  SetBounds(box);
}

void TriangleOctree::PlantRoot(const BoundingBox& box) {
  OctreeNode root;
  root.box = box;
  root.centre = (box.minimum + box.maximum) * 0.5f;
  nodes_.assign(1, root);
  leafTriangles_.clear();
  std::vector<uint32_t> all(triangles_.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  MakeLeaf(0, all);
  LinkNodes();
}

void TriangleOctree::SubdivideRoot(int maxTriangles, int depth) {
  if (nodes_.empty() || depth < 1) return;
  std::vector<uint32_t> list(leafTriangles_.begin(), leafTriangles_.end());
  leafTriangles_.clear();
  Subdivide(0, std::move(list), maxTriangles, std::min(depth, kMaxLevels));
  LinkNodes();
}

void TriangleOctree::LinkNodes() {
  // Only triangles in more than one leaf can meet a ray twice; the others need no mailbox.
  std::vector<uint8_t> leaves(triangles_.size(), 0);
  for (const uint32_t t : leafTriangles_) leaves[t] = static_cast<uint8_t>(std::min(leaves[t] + 1, 2));
  blocks_.clear();
  size_t blocks = 0;
  for (const OctreeNode& node : nodes_)
    if (node.leaf) blocks += (node.count + PacketBlock::kTriangles - 1) / PacketBlock::kTriangles;
  blocks_.reserve(blocks);
  links_.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    OctreeNode& node = nodes_[i];
    if (!node.leaf) {
      links_[i] = {node.first, Link::kInner};
      continue;
    }
    node.firstBlock = static_cast<uint32_t>(blocks_.size());
    PackLeaf(node, leaves);
    links_[i] = {node.firstBlock, node.count};
  }
}

void TriangleOctree::PackLeaf(const OctreeNode& leaf, std::span<const uint8_t> leafCounts) {
  // Sorted along a Morton curve through the leaf's box by their centres, so consecutive triangles lie close.
  static constexpr float kCells = 1023;
  const Vec3 size = leaf.box.maximum - leaf.box.minimum;
  const Vec3 scale{size.x > 0 ? kCells / size.x : 0, size.y > 0 ? kCells / size.y : 0,
                   size.z > 0 ? kCells / size.z : 0};
  const auto cell = [](float x) { return static_cast<uint32_t>(std::clamp(x, 0.0f, kCells)); };
  const auto spread = [](uint32_t x) {  // ten bits to every third of thirty
    uint64_t v = x;
    v = (v | (v << 16)) & 0x030000FFull;
    v = (v | (v << 8)) & 0x0300F00Full;
    v = (v | (v << 4)) & 0x030C30C3ull;
    v = (v | (v << 2)) & 0x09249249ull;
    return v;
  };
  std::vector<uint64_t> keyed;  // the curve's thirty bits above the triangle's index
  keyed.reserve(leaf.count);
  for (const uint32_t t : LeafTriangles(leaf)) {
    const OctreeTriangle& tri = triangles_[t];
    const Vec3 centre = tri.v0 + (tri.edge1 + tri.edge2) * (1.0f / 3) - leaf.box.minimum;
    const uint64_t key = (spread(cell(centre.x * scale.x)) << 2) | (spread(cell(centre.y * scale.y)) << 1) |
                         spread(cell(centre.z * scale.z));
    keyed.push_back(key << 32 | t);
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<uint32_t> order(keyed.size());
  for (size_t k = 0; k < keyed.size(); ++k) order[k] = static_cast<uint32_t>(keyed[k]);
  // Wide enough that the rounding of a triangle test near a box's side never loses a hit the box hides.
  const float margin = std::max({size.x, size.y, size.z}) * 0x1p-8f;
  for (size_t k = 0; k < order.size(); k += PacketBlock::kTriangles) {
    blocks_.emplace_back().Fill(
        triangles_, std::span(order).subspan(k, std::min<size_t>(PacketBlock::kTriangles, order.size() - k)),
        leafCounts, margin);
  }
}

void TriangleOctree::MakeLeaf(uint32_t node, const std::vector<uint32_t>& list) {
  OctreeNode& n = nodes_[node];
  n.leaf = true;
  n.first = static_cast<uint32_t>(leafTriangles_.size());
  n.count = static_cast<uint32_t>(list.size());
  leafTriangles_.insert(leafTriangles_.end(), list.begin(), list.end());
}

void TriangleOctree::Subdivide(uint32_t node, std::vector<uint32_t> list, int maxTriangles, int depth) {
  if (list.size() <= static_cast<size_t>(std::max(maxTriangles, 0))) return MakeLeaf(node, list);
  const uint32_t first = static_cast<uint32_t>(nodes_.size());
  nodes_[node].leaf = false;
  nodes_[node].first = first;
  nodes_[node].count = 0;
  std::array<std::vector<uint32_t>, 8> childLists;
  for (int i = 0; i < 8; ++i) {
    OctreeNode child;
    child.box = nodes_[node].ChildBox(i);
    child.centre = (child.box.minimum + child.box.maximum) * 0.5f;
    nodes_.push_back(child);
  }
  const Vec3 centre = nodes_[node].centre;
  for (const uint32_t t : list) {
    const OctreeTriangle& tri = triangles_[t];
    const Vec3 b = tri.v0 + tri.edge1, c = tri.v0 + tri.edge2;
    // Only the octants the triangle's box reaches need the exact test.
    const Vec3 lo{std::min({tri.v0.x, b.x, c.x}), std::min({tri.v0.y, b.y, c.y}), std::min({tri.v0.z, b.z, c.z})};
    const Vec3 hi{std::max({tri.v0.x, b.x, c.x}), std::max({tri.v0.y, b.y, c.y}), std::max({tri.v0.z, b.z, c.z})};
    for (int i = 0; i < 8; ++i) {
      const bool reaches = ((i & 4) ? hi.x >= centre.x : lo.x <= centre.x) &&
                           ((i & 2) ? hi.y >= centre.y : lo.y <= centre.y) &&
                           ((i & 1) ? hi.z >= centre.z : lo.z <= centre.z);
      if (reaches && TriangleOverlapsBox(tri.v0, b, c, nodes_[first + static_cast<uint32_t>(i)].box))
        childLists[static_cast<size_t>(i)].push_back(t);
    }
  }
  std::vector<uint32_t>().swap(list);  // the node's own list is freed before the children split
  for (uint32_t i = 0; i < 8; ++i) {
    if (depth == 1)
      MakeLeaf(first + i, childLists[i]);
    else
      Subdivide(first + i, std::move(childLists[i]), maxTriangles, depth - 1);
  }
}

void TriangleOctree::Resolve(uint32_t triangle, const TriangleHit& found, const Vec3& faceNormal, RayHit& hit) const {
  const auto& corner = corners_[triangle];
  const ShadingVertex& a = shading_[corner[0]];
  const ShadingVertex& b = shading_[corner[1]];
  const ShadingVertex& c = shading_[corner[2]];
  const float w = 1 - found.u - found.v;
  const float side = found.back ? -1.0f : 1.0f;
  hit.target = this;
  hit.t = found.t;
  hit.normal = faceNormal * side;
  hit.shadingNormal = (a.normal * w + b.normal * found.u + c.normal * found.v) * side;
  hit.u = Wrap(a.u * w + b.u * found.u + c.u * found.v);
  hit.v = Wrap(a.v * w + b.v * found.u + c.v * found.v);
  hit.triangle = static_cast<int>(triangle);
}

uint64_t TriangleOctree::SearchInOrder(const QueryRay& ray, bool nearest, uint32_t& best, TriangleHit& bestHit) const {
  TriangleHit found;
  for (uint32_t i = 0; i < triangles_.size(); ++i) {
    if (!IntersectTriangle(triangles_[i], ray.origin, ray.direction, found) || !(found.t > 0)) continue;
    if (best == kNone || found.t < bestHit.t) {
      best = i;
      bestHit = found;
    }
    if (!nearest) return i + 1;
  }
  return triangles_.size();
}

bool TriangleOctree::LinearQuery(const QueryRay& ray, RayHit* hit) const {
  uint32_t best = kNone;
  TriangleHit bestHit;
  SearchInOrder(ray, hit != nullptr, best, bestHit);
  if (best == kNone) return false;
  if (hit) Resolve(best, bestHit, triangles_[best].normal, *hit);
  return true;
}

// One query's walk through the nodes, front to back. Axes with a negative direction are mirrored about the
// root's centre (so every direction component is at least 0) and the mirroring is applied to child indices.
class TriangleOctree::Walk {
 public:
  Walk(TriangleOctree& tree, const QueryRay& ray, bool nearest)
      : tree_(tree),
        ray_(ray),
        packetRay_(ray.origin, ray.direction),
        slabRay_(ray.origin, ray.direction),
        nearest_(nearest),
        number_(ray.number) {}

  // False when the ray misses the root box.
  bool Run() {
    const OctreeNode& root = tree_.nodes_[0];
    float t0[3], t1[3];
    for (int k = 0; k < 3; ++k) {
      const float lo = Axis(root.box.minimum, k), hi = Axis(root.box.maximum, k);
      float o = Axis(ray_.origin, k), d = Axis(ray_.direction, k);
      if (d == 0) {  // either sign of zero: the ray runs within one slab of this axis
        if (o < lo || o > hi) return false;
        zeroAxes_ |= 4 >> k;
        t0[k] = -kInfinity;
        t1[k] = kInfinity;
        continue;
      }
      if (d < 0) {
        o = lo + hi - o;
        d = -d;
        mirror_ |= 4 >> k;
      }
      t0[k] = (lo - o) / d;
      t1[k] = (hi - o) / d;
    }
    if (!(std::max({t0[0], t0[1], t0[2]}) < std::min({t1[0], t1[1], t1[2]}))) return false;
    Visit(0, t0[0], t0[1], t0[2], t1[0], t1[1], t1[2]);
    return true;
  }

  uint32_t best_ = kNone;
  TriangleHit bestHit_;
  Vec3 bestNormal_;  // taken from the packet, which is at hand, rather than from the record
  uint64_t tests_ = 0;

 private:
  // The middle plane's parameter; on an axis the ray runs parallel to, the whole half on the origin's side.
  float Middle(uint32_t node, int axisBit, float t0, float t1) const {
    if (!(zeroAxes_ & axisBit)) return 0.5f * (t0 + t1);
    const int k = axisBit == 4 ? 0 : axisBit == 2 ? 1 : 2;
    return Axis(ray_.origin, k) < Axis(tree_.nodes_[node].centre, k) ? kInfinity : -kInfinity;
  }

  // True when the walk is over.
  bool Visit(uint32_t index, float tx0, float ty0, float tz0, float tx1, float ty1, float tz1) {
    if (tx1 < 0 || ty1 < 0 || tz1 < 0) return false;  // the node lies behind the origin
    const Link link = tree_.links_[index];
    if (link.count != Link::kInner) return Search(link, std::min({tx1, ty1, tz1}));
    const float txm = Middle(index, 4, tx0, tx1), tym = Middle(index, 2, ty0, ty1), tzm = Middle(index, 1, tz0, tz1);
    const uint32_t first = link.first;
    const auto child = [&](int i) { return first + static_cast<uint32_t>(i ^ mirror_); };
    int current = FirstChild(tx0, ty0, tz0, txm, tym, tzm);
    while (current < 8) {
      bool done = false;
      switch (current) {
        case 0:
          done = Visit(child(0), tx0, ty0, tz0, txm, tym, tzm);
          current = NextChild(txm, 4, tym, 2, tzm, 1);
          break;
        case 1:
          done = Visit(child(1), tx0, ty0, tzm, txm, tym, tz1);
          current = NextChild(txm, 5, tym, 3, tz1, 8);
          break;
        case 2:
          done = Visit(child(2), tx0, tym, tz0, txm, ty1, tzm);
          current = NextChild(txm, 6, ty1, 8, tzm, 3);
          break;
        case 3:
          done = Visit(child(3), tx0, tym, tzm, txm, ty1, tz1);
          current = NextChild(txm, 7, ty1, 8, tz1, 8);
          break;
        case 4:
          done = Visit(child(4), txm, ty0, tz0, tx1, tym, tzm);
          current = NextChild(tx1, 8, tym, 6, tzm, 5);
          break;
        case 5:
          done = Visit(child(5), txm, ty0, tzm, tx1, tym, tz1);
          current = NextChild(tx1, 8, tym, 7, tz1, 8);
          break;
        case 6:
          done = Visit(child(6), txm, tym, tz0, tx1, ty1, tzm);
          current = NextChild(tx1, 8, ty1, 8, tzm, 7);
          break;
        default:
          done = Visit(child(7), txm, tym, tzm, tx1, ty1, tz1);
          current = 8;
          break;
      }
      if (done) return true;
    }
    return false;
  }

  // Any hit ends the walk at the first triangle ahead; a nearest query ends it once its best hit lies
  // within this leaf, since every later leaf lies beyond. Packets are tested in no set order, so of equal
  // hits in one leaf the lowest triangle wins, as if they had been tested in the leaf's list order.
  bool Search(const Link& leaf, float exit) {
    const uint32_t blocks = (leaf.count + PacketBlock::kTriangles - 1) / PacketBlock::kTriangles;
    bool bestHere = false;
    for (uint32_t b = 0; b < blocks; ++b) {
      const PacketBlock& block = tree_.blocks_[leaf.first + b];
      for (unsigned reach = ReachablePackets(block, slabRay_, Limit()); reach; reach &= reach - 1) {
        if (SearchPacket(block.packets[std::countr_zero(reach)], bestHere) && !nearest_) return true;
      }
    }
    return best_ != kNone && bestHit_.t <= exit;
  }

  // How far a packet's box may begin and still hold a hit that matters: a little past the best, for the
  // rounding of the box test.
  float Limit() const { return best_ == kNone ? kInfinity : bestHit_.t * (1 + 0x1p-12f); }

  // True when the packet holds a hit ahead.
  bool SearchPacket(const TrianglePacket& packet, bool& bestHere) {
    unsigned tested = packet.occupied;  // bit k for lane k
    tests_ += packet.count;
    for (unsigned k = 0, shared = nearest_ ? packet.shared : 0u; shared; ++k, shared >>= 1) {
      if (!(shared & 1)) continue;
      uint64_t& mailbox = tree_.mailboxes_[packet.triangle[k]];
      if (mailbox == number_) {  // tested already in an earlier leaf
        tested &= ~(1u << k);
        --tests_;
      }
      mailbox = number_;
    }
    const packet::Mask4 front = packetRay_.Front(packet);
    if (!(tested & LaneBits(front | packet.doubleSided))) return false;  // nothing left to see from here
    const PacketHits hits = TestPacket(packet, packetRay_, front);
    const unsigned hit = tested & LaneBits(hits.hit);
    for (int k = 0; k < TrianglePacket::kLanes; ++k) {
      if (!(hit & (1u << k))) continue;
      const float t = hits.t[k];
      const uint32_t triangle = packet.triangle[k];
      if (best_ != kNone && !(t < bestHit_.t || (t == bestHit_.t && bestHere && triangle < best_))) continue;
      best_ = triangle;
      bestHit_ = {hits.u[k], hits.v[k], t, hits.back[k] != 0};
      bestNormal_ = {packet.normal[0][k], packet.normal[1][k], packet.normal[2][k]};
      bestHere = true;
    }
    return hit != 0;
  }

  TriangleOctree& tree_;
  const QueryRay& ray_;
  const PacketRay packetRay_;
  const SlabRay slabRay_;
  const bool nearest_;
  const uint64_t number_;
  int mirror_ = 0;
  int zeroAxes_ = 0;
};

bool TriangleOctree::RayQuery(const QueryRay& ray, RayHit* hit) {
  if (!Accepts(ray)) return false;
  ++g_rayCounters.rays;
  if (!Finite(ray.origin) || !Finite(ray.direction)) return false;
  bool found = false;
  if (nodes_.empty()) {
    uint32_t best = kNone;
    TriangleHit bestHit;
    g_rayCounters.intersectionTests += SearchInOrder(ray, hit != nullptr, best, bestHit);
    found = best != kNone;
    if (found && hit) Resolve(best, bestHit, triangles_[best].normal, *hit);
  } else {
    Walk walk(*this, ray, hit != nullptr);
    walk.Run();
    g_rayCounters.intersectionTests += walk.tests_;
    found = walk.best_ != kNone;
    if (found && hit) Resolve(walk.best_, walk.bestHit_, walk.bestNormal_, *hit);
  }
  if (found) ++g_rayCounters.foundIntersections;
  return found;
}
