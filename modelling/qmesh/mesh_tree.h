// The octree of Meta-Merge: the source triangles, subdivided until every box that holds one is a cell of
// a grid of 2^divisions cells an axis; the cells become voxels, and the voxels' outer faces one closed,
// welded quad surface.
#pragma once

#include <cstdint>
#include <vector>

#include "modelling/qmesh/qmesh_tables.h"
#include "modelling/raycast/triangle_octree.h"

class MeshTree : public TriangleOctree {
 public:
  explicit MeshTree(int divisions) : divisions_(divisions), cells_(1 << divisions) {}

  int CellsPerAxis() const { return cells_; }
  // Makes the zeroed occupancy grid (one byte a cell); false, with nothing kept, when it cannot be had.
  bool AllocateGrid();
  // The root is the cube around every triangle's widened box; every node holding a triangle splits until
  // the depth of the divisions.
  void Build() override;
  // Replaces the target's geometry (its charts stay) by the outer faces of the filled cells, with one
  // corner a vertex in chart 0; the grid is freed. Needs the grid.
  void Voxelise(QMeshTables& target);

 private:
  // Marks the cells of the leaves under `node` that hold a triangle.
  void MarkCells(uint32_t node, int x, int y, int z);
  // Empty cells the border cannot reach through empty cells lie inside a closed source: they fill too, so
  // a thick source leaves no inward shell.
  void FillEnclosed();
  void ExtractSurface(QMeshTables& target);
  size_t Cell(int x, int y, int z) const {
    const auto n = static_cast<size_t>(cells_);
    return static_cast<size_t>(x) + n * (static_cast<size_t>(y) + n * static_cast<size_t>(z));
  }
  bool Filled(int x, int y, int z) const;

  int divisions_;
  int cells_;
  std::vector<uint8_t> grid_;
};
