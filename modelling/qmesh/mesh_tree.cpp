// Meta-Merge's octree: building, marking the occupied cells, filling enclosed ones and extracting the
// voxels' outer faces.
#include "modelling/qmesh/mesh_tree.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr uint8_t kFilled = 1;
constexpr uint8_t kOutside = 2;  // reached from the border through empty cells

// Exposed-face bits of a cell: -x, +x, -y, +y, -z, +z.
constexpr int kMinusX = 0x1, kPlusX = 0x2, kMinusY = 0x4, kPlusY = 0x8, kMinusZ = 0x10, kPlusZ = 0x20;
// Corner k of a cell lies at (x + bit 2 of k, y + bit 1 of k, z + bit 0 of k); it is needed when one of
// the faces it belongs to is exposed.
constexpr std::array<int, 8> kCornerFaces = {
    kMinusX | kMinusY | kMinusZ, kMinusX | kMinusY | kPlusZ, kMinusX | kPlusY | kMinusZ, kMinusX | kPlusY | kPlusZ,
    kPlusX | kMinusY | kMinusZ,  kPlusX | kMinusY | kPlusZ,  kPlusX | kPlusY | kMinusZ,  kPlusX | kPlusY | kPlusZ};
// Each exposed face's corners, wound outwards.
struct FaceCorners {
  int bit;
  std::array<int, 4> corners;
};
constexpr std::array<FaceCorners, 6> kFaces = {{{kMinusX, {0, 1, 3, 2}},
                                                {kPlusX, {6, 7, 5, 4}},
                                                {kMinusY, {0, 4, 5, 1}},
                                                {kPlusY, {2, 3, 7, 6}},
                                                {kMinusZ, {2, 6, 4, 0}},
                                                {kPlusZ, {1, 5, 7, 3}}}};

}  // namespace

bool MeshTree::AllocateGrid() {
  const size_t n = static_cast<size_t>(cells_);
  try {
    grid_.assign(n * n * n, 0);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(grid_);
    return false;
  }
  return true;
}

void MeshTree::Build() {
  if (GetTriangleCount() == 0) return;
  OctreeNode root;
  for (int i = 0; i < GetTriangleCount(); ++i) root.box.AddBox(MarginBox(i));
  root.CubeAround();
  PlantRoot(root.box);
  if (divisions_ > 0) SubdivideRoot(0, divisions_);
  SetBounds(root.box);
}

bool MeshTree::Filled(int x, int y, int z) const {
  if (x < 0 || y < 0 || z < 0 || x >= cells_ || y >= cells_ || z >= cells_) return false;
  return (grid_[Cell(x, y, z)] & kFilled) != 0;
}

void MeshTree::MarkCells(uint32_t node, int x, int y, int z) {
  const OctreeNode& n = GetNode(node);
  if (n.leaf) {
    if (n.count > 0 && x < cells_ && y < cells_ && z < cells_) grid_[Cell(x, y, z)] |= kFilled;
    return;
  }
  for (uint32_t i = 0; i < 8; ++i)
    MarkCells(n.first + i, 2 * x + static_cast<int>((i >> 2) & 1), 2 * y + static_cast<int>((i >> 1) & 1),
              2 * z + static_cast<int>(i & 1));
}

void MeshTree::FillEnclosed() {
  // A span fill from the border: each reached run of empty cells along x is marked whole, and the rows
  // beside it are searched over its length only, so the grid is read row by row.
  struct Span {
    int y, z, x0, x1;  // x0 to x1 inclusive
  };
  std::vector<Span> pending;
  const auto open = [&](int x, int y, int z) { return !(grid_[Cell(x, y, z)] & (kFilled | kOutside)); };
  // Marks every run of open cells that meets x0..x1 in row (y, z) and keeps it for its neighbours.
  const auto seed = [&](int y, int z, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) {
      if (!open(x, y, z)) continue;
      int first = x, end = x;
      while (first > 0 && open(first - 1, y, z)) --first;
      while (end + 1 < cells_ && open(end + 1, y, z)) ++end;
      for (int k = first; k <= end; ++k) grid_[Cell(k, y, z)] |= kOutside;
      pending.push_back({y, z, first, end});
      x = end;
    }
  };
  const int last = cells_ - 1;
  for (int z = 0; z < cells_; ++z)
    for (int y = 0; y < cells_; ++y) {
      if (y == 0 || z == 0 || y == last || z == last)
        seed(y, z, 0, last);
      else {
        seed(y, z, 0, 0);
        seed(y, z, last, last);
      }
    }
  while (!pending.empty()) {
    const Span span = pending.back();
    pending.pop_back();
    if (span.y > 0) seed(span.y - 1, span.z, span.x0, span.x1);
    if (span.y < last) seed(span.y + 1, span.z, span.x0, span.x1);
    if (span.z > 0) seed(span.y, span.z - 1, span.x0, span.x1);
    if (span.z < last) seed(span.y, span.z + 1, span.x0, span.x1);
  }
  for (uint8_t& cell : grid_)
    if (!(cell & kOutside)) cell |= kFilled;
}

void MeshTree::Voxelise(QMeshTables& target) {
  target.ClearGeometry();
  if (HasRoot()) {
    MarkCells(0, 0, 0, 0);
    FillEnclosed();
    ExtractSurface(target);
  }
  target.RebuildEdges();
  target.ResetCorners();
  std::vector<uint8_t>().swap(grid_);
}

void MeshTree::ExtractSurface(QMeshTables& target) {
  const BoundingBox& box = GetBoundingBox();
  const float n = static_cast<float>(cells_);
  const Vec3 size{(box.maximum.x - box.minimum.x) / n, (box.maximum.y - box.minimum.y) / n,
                  (box.maximum.z - box.minimum.z) / n};
  // The vertices of the current z layer's corner plane and of the next one.
  const size_t stride = static_cast<size_t>(cells_) + 1;
  std::array<std::vector<int32_t>, 2> planes{std::vector<int32_t>(stride * stride, -1),
                                             std::vector<int32_t>(stride * stride, -1)};
  for (int z = 0; z < cells_; ++z) {
    if (z > 0) {
      std::swap(planes[0], planes[1]);
      std::ranges::fill(planes[1], -1);
    }
    for (int y = 0; y < cells_; ++y)
      for (int x = 0; x < cells_; ++x) {
        if (!Filled(x, y, z)) continue;
        const int exposed = (Filled(x - 1, y, z) ? 0 : kMinusX) | (Filled(x + 1, y, z) ? 0 : kPlusX) |
                            (Filled(x, y - 1, z) ? 0 : kMinusY) | (Filled(x, y + 1, z) ? 0 : kPlusY) |
                            (Filled(x, y, z - 1) ? 0 : kMinusZ) | (Filled(x, y, z + 1) ? 0 : kPlusZ);
        if (!exposed) continue;
        std::array<int32_t, 8> corner{};
        for (int k = 0; k < 8; ++k) {
          if (!(exposed & kCornerFaces[static_cast<size_t>(k)])) continue;
          const int cx = x + ((k >> 2) & 1), cy = y + ((k >> 1) & 1), cz = k & 1;
          int32_t& vertex = planes[static_cast<size_t>(cz)][static_cast<size_t>(cx) + stride * static_cast<size_t>(cy)];
          if (vertex == -1)
            vertex = target.AddVertex(Vec3{box.minimum.x + size.x * static_cast<float>(cx),
                                           box.minimum.y + size.y * static_cast<float>(cy),
                                           box.minimum.z + size.z * static_cast<float>(z + cz)});
          corner[static_cast<size_t>(k)] = vertex;
        }
        for (const FaceCorners& face : kFaces)
          if (exposed & face.bit)
            target.AddFaceRotated(
                corner[static_cast<size_t>(face.corners[0])], corner[static_cast<size_t>(face.corners[1])],
                corner[static_cast<size_t>(face.corners[2])], corner[static_cast<size_t>(face.corners[3])]);
      }
  }
}
