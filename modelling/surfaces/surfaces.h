// The surfaces of lathe, line and loft items: each picks its sampler and builds the grid from the curves.
#pragma once

#include <span>

#include "modelling/surfaces/surface_object.h"

// Revolves one profile, or spans ribs around a common axis (quarter ellipses for exactly four).
class LatheSurface : public SurfaceObject {
 public:
  // Curves of fewer than two points are left out.
  void Build(std::span<const Curve> curves, bool fold, bool flip) override;
  void Build(std::span<const Curve> curves, bool fold, bool flip, const Vec3& mirror_normal, const Vec3& mirror_point);
  bool AddsSeparateCurves() const override { return false; }
  Vec3 GetMirrorNormal() const override { return mirrorNormal_; }
  Vec3 GetMirrorPoint() const override { return mirrorPoint_; }
  void CopySurface(const LatheSurface& other);

 private:
  Vec3 mirrorNormal_{1, 0, 0};
  Vec3 mirrorPoint_;
};

// A tube along curve 0; curves 1 and 2 give the start and end radius by their end-to-end distance.
class LineSurface : public SurfaceObject {
 public:
  void Build(std::span<const Curve> curves, bool fold, bool flip) override;
};

// Section curve 1 blended into section curve 2 along path curve 0; an open sheet drawn from both sides.
class LoftSurface : public SurfaceObject {
 public:
  LoftSurface();
  void Build(std::span<const Curve> curves, bool fold, bool flip) override;
  void GenerateMesh(GridSize grid) override;
  void BuildTriangles(GridSize grid) override;
  int TriangleCount(GridSize grid) const override { return 2 * std::max(grid.columns - 1, 0) * grid.rows; }

 protected:
  bool IsClosedInU() const override { return false; }
  // An open sheet: its end rows are never closed as poles.
  bool CanHavePoles() const override { return false; }
};
