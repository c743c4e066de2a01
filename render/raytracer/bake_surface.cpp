// Copies of surfaces for baking.
#include "render/raytracer/bake_surface.h"

#include "platform/math/vector.h"

std::optional<BakeSurface> BakeSurface::Copy(const SurfaceObject& surface) {
  const GridLayout layout = surface.Layout();
  const auto vertices = surface.Geometry().Vertices();
  // Gives none for a layout without a column or with no vertices.
  if (layout.columns < 1 || vertices.empty()) return std::nullopt;
  BakeSurface copy;
  copy.layout_ = layout;
  // Positions and normals are pushed together, so index i of one matches index i of the other and
  // one size check in Evaluate covers both.
  for (const GeometryVertex& vertex : vertices) {
    copy.positions_.push_back(vertex.position);
    copy.normals_.push_back(vertex.normal);
  }
  return copy;
}

bool BakeSurface::Evaluate(float u, float v, Vec3& point, Vec3& normal) const {
  const std::optional<GridCell> cell = layout_.CellAt(u, v, false);
  if (!cell) return false;
  std::array<Vec3, 4> points, normals;
  for (size_t k = 0; k < 4; ++k) {
    const auto i = static_cast<size_t>(cell->vertex[k]);
    if (i >= positions_.size()) return false;
    points[k] = positions_[i];
    normals[k] = normals_[i];
  }
  point = cell->Blend(points);
  // The blended normal is normalised again, since a blend of unit normals is usually shorter than
  // one.
  normal = platform::Normalize(cell->Blend(normals));
  return true;
}
