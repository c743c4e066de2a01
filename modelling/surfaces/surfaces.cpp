// Lathe, line and loft surfaces.
#include "modelling/surfaces/surfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "modelling/surfaces/lathe_samplers.h"
#include "modelling/surfaces/sweep_samplers.h"
#include "platform/math/vector.h"

namespace {

// The curves a surface can be built from: those with at least two points and a finite length (points
// near the float range overflow every measure).
std::vector<Curve> UsableCurves(std::span<const Curve> curves) {
  std::vector<Curve> usable;
  for (const Curve& c : curves)
    if (c.GetNumPoints() >= 2 && std::isfinite(c.GetLength())) usable.push_back(c);
  return usable;
}

// This is the straight distance between the end points, whatever the curve does in between. For
// example, (0,0,0) through (5,5,0) to (3,0,4) gives 5. Callers pass only usable curves, so there
// are always at least two points.
float EndToEnd(const Curve& c) { return platform::Length(c.GetPoint(c.GetNumPoints() - 1) - c.GetPoint(0)); }

}  // namespace

void LatheSurface::Build(std::span<const Curve> curves, bool fold, bool flip) {
  Build(curves, fold, flip, {1, 0, 0}, {});
}

void LatheSurface::Build(std::span<const Curve> curves, bool fold, bool flip, const Vec3& mirror_normal,
                         const Vec3& mirror_point) {
  SurfaceObject::Build(curves, fold, flip);
  // The mirror plane is stored before the empty check, so it is kept even when no grid is built.
  mirrorNormal_ = mirror_normal;
  mirrorPoint_ = mirror_point;
  const std::vector<Curve> ribs = UsableCurves(curves);
  if (ribs.empty()) return;
  if (ribs.size() == 1) {
    RevolveSampler sampler(ribs[0]);
    BuildGrid(sampler);
  } else {
    // The second argument is true only for exactly four ribs.
    RibSampler sampler(ribs, ribs.size() == 4);
    BuildGrid(sampler);
  }
}

void LatheSurface::CopySurface(const LatheSurface& other) {
  SurfaceObject::CopySurface(other);
  mirrorNormal_ = other.mirrorNormal_;
  mirrorPoint_ = other.mirrorPoint_;
}

void LineSurface::Build(std::span<const Curve> curves, bool fold, bool flip) {
  SurfaceObject::Build(curves, fold, flip);
  const std::vector<Curve> usable = UsableCurves(curves);
  if (usable.empty()) return;
  // With only a spine the tube has radius 0.1. With no third curve the end radius equals the start
  // radius. For example, curve 1 from (0,0,0) to (0,3,4) gives a constant radius of 5.
  const float r0 = usable.size() >= 2 ? EndToEnd(usable[1]) : 0.1f;
  const float r1 = usable.size() >= 3 ? EndToEnd(usable[2]) : r0;
  TubeSampler sampler(usable[0], r0, r1);
  BuildGrid(sampler);
}

LoftSurface::LoftSurface() { SetRenderFlags(GetRenderFlags() | RenderFlag::DoubleSided); }

void LoftSurface::Build(std::span<const Curve> curves, bool fold, bool flip) {
  SurfaceObject::Build(curves, fold, flip);
  const std::vector<Curve> usable = UsableCurves(curves);
  // A loft with fewer than three usable curves keeps no grid.
  if (usable.size() < 3) return;
  LoftSampler sampler(usable[0], usable[1], usable[2]);
  BuildGrid(sampler);
}

void LoftSurface::BuildTriangles(GridSize grid) {
  const int w = grid.columns;
  // Corners in strip order, so both triangles of a quad face the same way and share its diagonal.
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c + 1 < w; ++c) Geometry().AddQuad(r * w + c, (r + 1) * w + c, r * w + c + 1, (r + 1) * w + c + 1);
}

void LoftSurface::GenerateMesh(GridSize grid) {
  auto vertices = Geometry().Vertices();
  const int w = grid.columns, rows = grid.rows;
  if (vertices.empty() || w < 2 || static_cast<int>(vertices.size()) != (rows + 1) * w) return;
  Geometry().SetRefillPending();
  auto at = [&](int r, int c) -> GeometryVertex& { return vertices[static_cast<size_t>(r * w + c)]; };
  const auto face = SceneObject::FaceNormal;
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c + 1 < w; ++c) {
      const Vec3 &v = at(r, c).position, &u = at(r - 1, c).position, &d = at(r + 1, c).position;
      const Vec3 &lt = at(r, c - 1).position, &rt = at(r, c + 1).position;
      // Only interior vertices get a computed normal: the negated sum of the four face normals
      // around the vertex.
      at(r, c).normal = platform::Normalize(-(face(v, u, rt) + face(v, rt, d) + face(v, d, lt) + face(v, lt, u)));
    }
  // Border normals are copied inward in three passes, and the order matters. At (0,0) the row pass
  // first copies (1,0), then the column pass copies (0,1), which already holds (1,1). So corners
  // end up with the diagonal interior normal. The column pass stops before the last row, which the
  // final block covers.
  for (int c = 0; c < w && rows >= 1; ++c) {
    at(0, c).normal = at(1, c).normal;
    at(rows, c).normal = at(rows - 1, c).normal;
  }
  for (int r = 0; r < rows; ++r) {
    at(r, 0).normal = at(r, 1).normal;
    at(r, w - 1).normal = at(r, w - 2).normal;
  }
  if (rows >= 1) {
    at(rows, 0).normal = at(rows - 1, 1).normal;
    at(rows, w - 1).normal = at(rows - 1, w - 2).normal;
  }
}
