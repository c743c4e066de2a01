// The nearest-vertex grid: about one vertex a cell, searched in growing shells around the point's cell.
#include "modelling/qmesh/nearest_vertex_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A vertex wins only with a squared distance strictly below this, so vertices 1e7 or more away are
// never returned.
constexpr float kNoneBeyond = 1.0e14f;
// Along the largest axis the grid has about the cube root of the vertex count in cells, so this
// cap only limits grids built from very large vertex counts.
constexpr int kMaxCellsPerAxis = 1024;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float SquaredDistance(const Vec3& a, const Vec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

}  // namespace

NearestVertexGrid::NearestVertexGrid(std::span<const GeometryVertex> vertices) : vertices_(vertices) {
  Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  size_t finite = 0;
  for (const GeometryVertex& v : vertices) {
    if (!IsFinite(v.position)) continue;
    ++finite;
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  // With no finite vertex there is one empty cell; order_ stays empty, so Nearest answers -1 at
  // once.
  if (finite == 0) {
    cellStart_.assign(2, 0);
    return;
  }
  origin_ = lo;
  const float extent[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  const float largest = std::max({extent[0], extent[1], extent[2]});
  // About as many cells as vertices in a solid; a flat surface gets fewer, fuller ones.
  const float size = largest / std::cbrt(static_cast<float>(finite));
  // When every vertex coincides (size 0) or the extent overflows (size infinite), cellSize_ stays
  // 1 and the grid stays one cell, which still answers correctly by scanning everything.
  if (std::isfinite(size) && size > 0) {
    cellSize_ = size;
    for (int a = 0; a < 3; ++a)
      cells_[a] = std::clamp(static_cast<int>(std::ceil(extent[a] / size)), 1, kMaxCellsPerAxis);
  }
  // The clamp puts a vertex lying exactly on the far face of the box, whose quotient equals the
  // cell count, into the last cell.
  auto cellOf = [&](const Vec3& p) {
    const float c[3] = {(p.x - lo.x) / cellSize_, (p.y - lo.y) / cellSize_, (p.z - lo.z) / cellSize_};
    int index[3];
    for (int a = 0; a < 3; ++a) index[a] = std::clamp(static_cast<int>(c[a]), 0, cells_[a] - 1);
    return CellIndex(index[0], index[1], index[2]);
  };
  const size_t count = static_cast<size_t>(cells_[0]) * static_cast<size_t>(cells_[1]) * static_cast<size_t>(cells_[2]);
  cellStart_.assign(count + 1, 0);
  // Counting sort: each cell's count goes one slot ahead, so the prefix sum below turns
  // cellStart_[c] into the start of cell c and cellStart_[c + 1] into its end.
  for (const GeometryVertex& v : vertices)
    if (IsFinite(v.position)) ++cellStart_[static_cast<size_t>(cellOf(v.position)) + 1];
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  order_.resize(finite);
  // next holds one write position for each cell; vertices are placed in index order, so each
  // cell's list is ascending.
  std::vector<uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < vertices.size(); ++i)
    if (IsFinite(vertices[i].position))
      order_[next[static_cast<size_t>(cellOf(vertices[i].position))]++] = static_cast<int32_t>(i);
}

void NearestVertexGrid::Visit(int x, int y, int z, const Vec3& p, float& best, int32_t& index) const {
  const size_t cell = static_cast<size_t>(CellIndex(x, y, z));
  for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
    const int32_t i = order_[k];
    const float d = SquaredDistance(vertices_[static_cast<size_t>(i)].position, p);
    // Among equal distances the lower index wins, which is what a scan keeping the first of equals
    // would return.
    if (d < best || (d == best && i < index)) {
      best = d;
      index = i;
    }
  }
}

int32_t NearestVertexGrid::Nearest(const Vec3& p) const {
  if (order_.empty() || !IsFinite(p)) return -1;
  int centre[3];
  // A point outside the box clamps to the nearest border cell; a quotient that overflows to a
  // non-finite value falls back to cell 0, and the shells still reach every cell.
  const float c[3] = {(p.x - origin_.x) / cellSize_, (p.y - origin_.y) / cellSize_, (p.z - origin_.z) / cellSize_};
  for (int a = 0; a < 3; ++a)
    centre[a] = std::isfinite(c[a]) ? static_cast<int>(std::clamp(c[a], 0.0f, static_cast<float>(cells_[a] - 1))) : 0;
  float best = kNoneBeyond;
  int32_t index = -1;
  // The larger of the axis counts is enough shells to cover the whole grid from any centre cell.
  const int reach = std::max({cells_[0], cells_[1], cells_[2]});
  for (int r = 0; r < reach; ++r) {
    // The shell of cells r steps from the centre cell (Chebyshev distance r): inside it, the rows strictly
    // within r on y and z have only their two end cells in the shell.
    for (int z = std::max(centre[2] - r, 0); z <= std::min(centre[2] + r, cells_[2] - 1); ++z)
      for (int y = std::max(centre[1] - r, 0); y <= std::min(centre[1] + r, cells_[1] - 1); ++y) {
        if (std::abs(z - centre[2]) < r && std::abs(y - centre[1]) < r) {
          if (centre[0] - r >= 0) Visit(centre[0] - r, y, z, p, best, index);
          if (centre[0] + r < cells_[0]) Visit(centre[0] + r, y, z, p, best, index);
          continue;
        }
        for (int x = std::max(centre[0] - r, 0); x <= std::min(centre[0] + r, cells_[0] - 1); ++x)
          Visit(x, y, z, p, best, index);
      }
    // Every cell not yet seen is at least r cells away on some axis.
    const float reached = static_cast<float>(r) * cellSize_;
    // A point inside cell c lies more than r cell sizes from any cell r + 1 or more away, so once
    // best is strictly below (r · cellSize)² no unseen vertex can beat or tie it; with cellSize 2
    // and r = 2 the search stops when best < 16.
    if (index != -1 && best < reached * reached) break;
  }
  return index;
}
