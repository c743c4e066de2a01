// A triangle octree answering nearest-hit and any-hit ray queries with the parametric front-to-back
// traversal of Revelles, Urena and Lastra (2000). It keeps its own copies of the triangles and of their
// vertices' normals and texture coordinates, so nothing it holds points into a live mesh.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modelling/raycast/packet_block.h"
#include "modelling/raycast/ray_target.h"
#include "modelling/raycast/triangle_records.h"
#include "platform/geometry/bounding_box.h"

// One box of the tree. The eight children of a node lie together: child i is the octant with x high when
// bit 2 of i is set, y high with bit 1 and z high with bit 0 (the traversal's next-node table follows this).
struct OctreeNode {
  BoundingBox box;
  Vec3 centre;
  uint32_t first = 0;       // a leaf: its first entry in the leaf list; else the index of its first child
  uint32_t count = 0;       // a leaf: the number of its triangles
  uint32_t firstBlock = 0;  // a leaf: where its triangles' packet blocks start
  bool leaf = true;

  // Makes the box a cube of its largest extent about the same centre.
  void CubeAround();
  // The octant between the minimum, the centre and the maximum.
  BoundingBox ChildBox(int i) const;
};

class TriangleOctree : public RayTarget {
 public:
  // Up to this many triangles are simply tested in order; no nodes are made.
  static constexpr int kMaxUnsortedTriangles = 7;
  static constexpr int kLeafTriangles = 8;
  static constexpr int kDepth = 6;
  // No subdivision goes deeper: boxes halved this often are near the resolution of floats anyway.
  static constexpr int kMaxLevels = 24;
  // Each triangle's vertex box is widened by this on every side before it grows the root.
  static constexpr float kTriangleMargin = 0.001f;

  // What a hit reads of each corner: the normal and the paint-map coordinates, copied from the mesh.
  struct ShadingVertex {
    Vec3 normal;
    float u = 0, v = 0;
  };

  TriangleOctree() : RayTarget(ray_mask::kAll) {}

  // Makes room for this many more triangles and shading vertices.
  void ReserveMore(size_t triangles, size_t shadingVertices);
  // Answers the new vertex's index.
  uint32_t AddShadingVertex(const ShadingVertex& vertex);
  // Appends a record over a, b and c, whose shading vertices are the given indices; answers its index.
  int AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const std::array<uint32_t, 3>& shading,
                  bool doubleSided);

  // Sorts the triangles into nodes (none for a few triangles) and sets the bounding box.
  virtual void Build();
  bool RayQuery(const QueryRay& ray, RayHit* hit) override;
  // Every triangle in order, the nearest hit with t above 0: the answer the tree must give.
  bool LinearQuery(const QueryRay& ray, RayHit* hit) const;

  const BoundingBox& GetBoundingBox() const { return bounds_; }
  int GetTriangleCount() const { return static_cast<int>(triangles_.size()); }
  const OctreeTriangle& GetTriangle(int i) const { return triangles_[static_cast<size_t>(i)]; }
  // The root is node 0; there are no nodes while the tree holds few triangles or is not built.
  bool HasRoot() const { return !nodes_.empty(); }
  const OctreeNode& GetNode(uint32_t index) const { return nodes_[index]; }
  size_t GetNodeCount() const { return nodes_.size(); }
  // The indices of a leaf's triangles.
  std::span<const uint32_t> LeafTriangles(const OctreeNode& leaf) const {
    return std::span(leafTriangles_).subspan(leaf.first, leaf.count);
  }

 protected:
  // The triangle's vertex box, widened by the margin on every side.
  BoundingBox MarginBox(int i) const;
  // Drops any nodes, then makes the root over `box` (its centre the box centre) holding every triangle.
  void PlantRoot(const BoundingBox& box);
  // Splits the root: a node with more than maxTriangles splits into octants, each triangle going to every
  // child it overlaps, and the children split again until depth levels (at most kMaxLevels) have been made.
  void SubdivideRoot(int maxTriangles, int depth);
  void SetBounds(const BoundingBox& box) { bounds_ = box; }

 private:
  class Walk;

  void Subdivide(uint32_t node, std::vector<uint32_t> list, int maxTriangles, int depth);
  void MakeLeaf(uint32_t node, const std::vector<uint32_t>& list);
  // Refills the traversal's links and the leaves' packet blocks from the nodes.
  void LinkNodes();
  // Packs a leaf's triangles into blocks, neighbours together so that each packet's box stays small.
  void PackLeaf(const OctreeNode& leaf, std::span<const uint8_t> leafCounts);
  // The record for a found hit, normals turned towards the ray on a back hit.
  void Resolve(uint32_t triangle, const TriangleHit& found, const Vec3& faceNormal, RayHit& hit) const;
  // Every triangle in order: the first hit ahead, or the nearest; answers the number of tests.
  uint64_t SearchInOrder(const QueryRay& ray, bool nearest, uint32_t& best, TriangleHit& bestHit) const;

  std::vector<OctreeTriangle> triangles_;
  std::vector<uint64_t> mailboxes_;               // each triangle's, 0 until a ray tests it
  std::vector<std::array<uint32_t, 3>> corners_;  // each triangle's shading vertices
  std::vector<ShadingVertex> shading_;
  std::vector<OctreeNode> nodes_;
  // What the traversal reads of each node, eight bytes so that eight siblings share a cache line or two:
  // a leaf's first block and triangle count, or an inner node's first child and kInner.
  struct Link {
    static constexpr uint32_t kInner = 0xFFFFFFFF;
    uint32_t first = 0;
    uint32_t count = 0;
  };
  std::vector<Link> links_;
  std::vector<uint32_t> leafTriangles_;
  // Each leaf's triangles copied into blocks that lie together, so a query reads them one after another.
  std::vector<PacketBlock> blocks_;
  BoundingBox bounds_;
};
