// The paint maps' ray-cast scene: the offered objects' triangles hashed into a uniform grid, answering the
// farthest hit along a segment of fixed length. It lives for one distance or shadow action.
#pragma once

#include <cstdint>
#include <vector>

#include "modelling/raycast/ray_cell.h"
#include "modelling/raycast/triangle_records.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/geometry/bounding_box.h"

class GridMachine : public RayCell {
 public:
  static constexpr int kDivisions = 35;
  static constexpr int kMaxBuckets = 512000;

  // Copies the meshes of the offered objects that have a surface and hashes every triangle into each cell
  // its box overlaps. The offered objects are then forgotten.
  void Build();
  // Appends the mesh's faces as one object and grows the grid's box by its vertices.
  void AppendMesh(const GeometryBuffer& mesh);

  void SetRayLength(float length) { rayLength_ = length; }
  float GetRayLength() const { return rayLength_; }

  // The segment from the origin along the direction times the ray length: the largest t in (0, length] at
  // which it meets a triangle (either side), written to the record's t.
  bool RayQuery(const QueryRay& ray, RayHit* hit) override;
  // The smallest t above 0 over every triangle, however far.
  bool LinearQuery(const QueryRay& ray, RayHit* hit) override;

  int GetTriangleCount() const { return static_cast<int>(triangles_.size()); }
  int GetBucketCount() const { return static_cast<int>(bucketStarts_.empty() ? 0 : bucketStarts_.size() - 1); }
  float GetCellSize() const { return cellSize_; }
  const BoundingBox& GetBoundingBox() const { return box_; }

 private:
  struct Cell {
    int i = 0, j = 0, k = 0;
  };

  // The cell holding p, clamped into the grid's cells so that points on or beyond its faces (or rounded
  // there from far away) stay in range.
  Cell CellOf(const Vec3& p) const;
  // (k + n (j + n i)) mod B for cells inside the grid: never negative, never overflowing.
  uint32_t BucketOf(const Cell& cell) const;
  // Tests the cell's bucket; the best t so far grows to any farther hit within (0, length].
  void SearchCell(const Cell& cell, const QueryRay& ray, uint64_t query, float& best, bool& found);
  bool AnyObjectOverlaps(const BoundingBox& segment) const;

  std::vector<GridTriangle> triangles_;
  std::vector<BoundingBox> objectBoxes_;  // one per appended mesh
  BoundingBox box_{{1e14f, 1e14f, 1e14f}, {-1e14f, -1e14f, -1e14f}};
  float cellSize_ = 1;
  Cell cells_;  // the number of cells along each axis, 1 to kDivisions
  float rayLength_ = 1;
  std::vector<uint32_t> bucketStarts_;   // bucket b holds entries bucketStarts_[b] .. bucketStarts_[b + 1]
  std::vector<uint32_t> bucketEntries_;  // triangle indices
  uint64_t queryNumber_ = 0;
};
