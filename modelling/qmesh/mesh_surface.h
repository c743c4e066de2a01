// The surface member of mesh items: a surface object with no sampled grid whose triangles are kept as
// they are, stored in the document by its mesh-geometry part.
#pragma once

#include "modelling/surfaces/surface_object.h"

class MeshSurface : public SurfaceObject {
 public:
  MeshSurface() = default;
  // The stored part refers to this surface's own buffer, so a surface is copied only through CopySurface.
  MeshSurface(const MeshSurface&) = delete;
  MeshSurface& operator=(const MeshSurface&) = delete;

  MeshGeometry& StoredGeometry() { return stored_; }
  const MeshGeometry& StoredGeometry() const { return stored_; }

 private:
  MeshGeometry stored_{Geometry()};
};
