// The surface member of curve-driven items: a scene object whose geometry is a regular grid produced by
// a grid sampler, with poles, normals, evaluation at (u, v) and export of its triangle arrays.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "modelling/curves/curve.h"
#include "modelling/surfaces/grid_sampler.h"
#include "modelling/surfaces/scene_object.h"

// One exported vertex: position, normal and the paint-map coordinates.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};

struct MeshArrays {
  std::vector<std::array<int32_t, 3>> faces;
  std::vector<MeshVertex> vertices;
};

struct MirrorPlane;

// Where paint-map coordinates fall on a surface's vertex grid.
struct GridCell {
  // The vertices around the point, row by row: (r0, c0), (r0, c1), (r1, c0), (r1, c1).
  std::array<int, 4> vertex{};
  float fu = 0, fv = 0;  // how far across the cell in u and in v

  // The bilinear mix of a value read at each of the four vertices.
  template <typename Value>
  Value Blend(const std::array<Value, 4>& at) const {
    return (at[1] * fu + at[0] * (1 - fu)) * (1 - fv) + (at[3] * fu + at[2] * (1 - fu)) * fv;
  }
};

// The shape of a surface's vertex grid: enough to find the cell of any paint-map coordinates, so a copy of the
// vertices can be evaluated apart from the surface.
struct GridLayout {
  int columns = 0;
  int rows = 0;
  bool folded = false;
  bool flipped = false;
  bool closedInU = true;

  // Coordinates are clamped to 0..1 (NaN and infinity count as 0); `secondHalf` picks the mirror image on a
  // folded surface. None without columns.
  std::optional<GridCell> CellAt(float u, float v, bool secondHalf) const;
};

// Appends every vertex of the geometry with its paint-map coordinates; reflected across the plane when one
// is given.
void AppendMeshVertices(const GeometryBuffer& geometry, const MirrorPlane* mirror, std::vector<MeshVertex>& out);

class SurfaceObject : public SceneObject {
 public:
  // Vertex (row r, column c) is number r * columns + c; rows + 1 sample rows; closed in u unless a
  // subclass says otherwise.
  SurfaceObject() = default;

  // The centre of every sample row, in row order.
  const Curve& GetCurves() const { return axis_; }
  GridSize GetGridSize() const { return {columns_, rows_}; }
  bool IsFolded() const { return (GetFoldWord() & 0xFF) != 0; }
  bool IsFlipped() const { return flip_ != 0; }
  bool HasPoleAtStart() const { return poleStart_ != 0; }
  bool HasPoleAtEnd() const { return poleEnd_ != 0; }

  // Builds from the item's curves; the base builds nothing.
  virtual void Build(std::span<const Curve> curves, bool fold, bool flip);
  // A new stroke becomes a separate curve record (false for lathes: it is fitted as a rib).
  virtual bool AddsSeparateCurves() const { return true; }
  // The world transform of a symmetrical item's mirrored copy: mirrored in x, kept as the current world
  // matrix for the render passes.
  static void SetMirrorTransform(platform::Device& device);
  // Back to the identity after the copy.
  static void ResetWorldTransform(platform::Device& device);
  virtual Vec3 GetMirrorNormal() const { return {1, 0, 0}; }
  virtual Vec3 GetMirrorPoint() const { return {}; }
  // Vertex normals from the grid's faces; pole rows collapse to their centre.
  virtual void GenerateMesh(GridSize grid);
  virtual void BuildTriangles(GridSize grid);
  int VertexCount(GridSize grid) const { return (grid.rows + 1) * grid.columns; }
  virtual int TriangleCount(GridSize grid) const { return 2 * grid.columns * grid.rows; }

  // Empties the axis curve, the grid size and the geometry.
  void ClearGeometry();
  // Fills the axis curve, vertices, texture coordinates, triangles, grid size, poles and normals from
  // the sampler; answers the rows.
  int BuildGrid(GridSampler& sampler);

  GridLayout Layout() const;
  // The point and (interpolated, not renormalised) normal at paint-map coordinates (u, v); `second_half`
  // picks the mirror image on a folded surface. False without vertices.
  bool EvaluateAt(float u, float v, Vec3& point, Vec3& normal, bool second_half) const;
  // The same over the undisplaced copy of the vertices.
  bool EvaluateBase(float u, float v, Vec3& point, Vec3& normal) const;
  // Triangles without the degenerate ones at poles, and the vertices; mirrored about the mirror plane
  // with reversed winding when asked. The displayed triangles are not changed.
  MeshArrays GetMeshArrays(int index_base, bool mirrored) const;
  int CountFaces() const;

  void CopySurface(const SurfaceObject& other);
  // Moves the row centres with the geometry.
  void TransformAxis(const platform::Matrix& m) { axis_.Transform(m); }

 protected:
  void SetFoldAndFlip(bool fold, bool flip);
  // Whether column columns - 1 is followed by column 0.
  virtual bool IsClosedInU() const { return true; }
  // Whether an end row that shrank to a point is closed as a pole.
  virtual bool CanHavePoles() const { return true; }

 private:
  template <typename Position>
  bool Interpolate(float u, float v, bool second_half, Position position, Vec3& point, Vec3& normal) const;
  void DetectPoles();
  // How many of a triangle's corners lie on a pole row.
  int PoleCorners(const GeometryTriangle& t) const;

  Curve axis_;
  uint8_t flip_ = 0;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  uint8_t poleStart_ = 0;
  uint8_t poleEnd_ = 0;
  float poleThreshold_ = 0;
};
