// The vertex of a surface nearest a point, found through a uniform grid of cells rather than a scan: the
// projection of a chart from another object asks it once for every corner.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modelling/surfaces/geometry_buffer.h"

// Answers as a scan of the vertices in order would: the smallest squared distance below 1e14 wins and the
// first of equals is kept; vertices that are not finite never win.
class NearestVertexGrid {
 public:
  explicit NearestVertexGrid(std::span<const GeometryVertex> vertices);

  // The index of the nearest vertex, or -1 when none is near enough.
  int32_t Nearest(const Vec3& p) const;

 private:
  int32_t CellIndex(int x, int y, int z) const { return (z * cells_[1] + y) * cells_[0] + x; }
  // Looks through one cell, keeping the best squared distance and index.
  void Visit(int x, int y, int z, const Vec3& p, float& best, int32_t& index) const;

  std::span<const GeometryVertex> vertices_;
  Vec3 origin_;
  float cellSize_ = 1;
  int cells_[3] = {1, 1, 1};
  // The vertices of cell c are order_[cellStart_[c]] up to order_[cellStart_[c + 1]], in index order.
  std::vector<uint32_t> cellStart_;
  std::vector<int32_t> order_;
};
