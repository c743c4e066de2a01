// The surface being baked, copied: a grid surface's vertices evaluated at paint-map coordinates as the surface
// itself evaluates them, so the render job reads nothing of the live object.
#pragma once

#include <optional>
#include <vector>

#include "modelling/surfaces/surface_object.h"

class BakeSurface {
 public:
  // None for a surface without a vertex grid.
  static std::optional<BakeSurface> Copy(const SurfaceObject& surface);
  // The point and unit normal at (u, v); false where the grid has no vertex.
  bool Evaluate(float u, float v, Vec3& point, Vec3& normal) const;

 private:
  GridLayout layout_;
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
};
