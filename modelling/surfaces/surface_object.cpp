// Grid surfaces: building from a sampler, normals, poles, evaluation and export.
#include "modelling/surfaces/surface_object.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "draw/view_axes.h"
#include "modelling/surfaces/grid_normals.h"
#include "modelling/surfaces/object_render.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/threads/parallel_bands.h"

namespace {

using platform::Normalize;

struct Box {
  Vec3 lo{1e30f, 1e30f, 1e30f};
  Vec3 hi{-1e30f, -1e30f, -1e30f};
  void Grow(const Vec3& p) {
    lo = platform::Minimize(lo, p);
    hi = platform::Maximize(hi, p);
  }
  Vec3 Centre() const { return (lo + hi) * 0.5f; }
  bool SmallerThan(float t) const { return hi.x - lo.x < t && hi.y - lo.y < t && hi.z - lo.z < t; }
};

}  // namespace

void SurfaceObject::Build(std::span<const Curve>, bool fold, bool flip) {
  SetFoldAndFlip(fold, flip);
  ClearGeometry();
}

void SurfaceObject::SetFoldAndFlip(bool fold, bool flip) {
  SetFoldWord((GetFoldWord() & ~0xFF) | (fold ? 1 : 0));
  flip_ = flip ? 1 : 0;
}

void SurfaceObject::ClearGeometry() {
  axis_.Clear();
  columns_ = 0;
  rows_ = 0;
  poleStart_ = poleEnd_ = 0;
  Geometry().Clear();
}

int SurfaceObject::BuildGrid(GridSampler& sampler) {
  const GridSize chosen = sampler.ChooseGridSize(GetResolution());
  const float length = sampler.Length();
  // The sampler may widen the grid: the arrays are sized from what it settled on.
  sampler.SetGrid(chosen.columns, chosen.rows);
  const GridSize grid{sampler.Columns(), sampler.Rows()};
  GeometryBuffer& geometry = Geometry();
  const int capacity = VertexCount(grid);
  geometry.Allocate(capacity, TriangleCount(grid));
  geometry.SetCounts(capacity, 0);
  const std::span<GeometryVertex> vertices = geometry.Vertices();
  axis_.Clear();

  // Every sample first, so the texture pairs can be finished (they need the average row length) as
  // the vertices are written, in one pass. Reused between builds.
  // Thread-local tables are named through spans below: inside a band the names would be the helper
  // thread's own, empty tables.
  thread_local std::vector<GridSample> samples;
  thread_local std::vector<float> steps;  // the distance from each sample to the one before it in its row
  thread_local std::vector<size_t> rowStarts;
  thread_local std::vector<Vec3> centres;
  samples.resize(vertices.size());
  rowStarts.clear();
  centres.clear();
  const bool rowsLeft = sampler.WalkRows(samples, centres, rowStarts);
  for (const Vec3& centre : centres) axis_.AddPoint(centre);
  const int visited = static_cast<int>(centres.size());
  const size_t written = rowStarts.back();
  geometry.SetCounts(static_cast<int>(written), 0);
  // Rows the sampler left to fill and the steps are independent and taken in bands; the steps' sum runs
  // in row and sample order, one step after the other, so the average comes out exactly as from a
  // single walk.
  steps.resize(written);
  const std::span<GridSample> walked(samples.data(), written);
  const std::span<float> stepsOut(steps.data(), written);
  const std::span<const size_t> starts(rowStarts);
  ForEachBand(static_cast<size_t>(visited), BandCount(written, kVerticesPerBand),
              [&](size_t, size_t begin, size_t end) {
                for (size_t r = begin; r < end; ++r) {
                  if (rowsLeft) sampler.FillRow(r, walked.subspan(starts[r], starts[r + 1] - starts[r]));
                  for (size_t k = starts[r] + 1; k < starts[r + 1]; ++k)
                    stepsOut[k] = SampleDistance(walked[k].point, walked[k - 1].point);
                }
              });
  double total = 0;
  for (size_t r = 0; r < static_cast<size_t>(visited); ++r)
    for (size_t k = starts[r] + 1; k < starts[r + 1]; ++k) total += steps[k];
  const float average = static_cast<float>(total / std::max(visited, 1));

  const bool folded = IsFolded();
  // Each vertex depends on its own sample only; the bands' checks are combined afterwards.
  const size_t bands = BandCount(written, kVerticesPerBand);
  struct BandCheck {
    bool finite = true;
    float largest = 0;
  };
  std::vector<BandCheck> checks(bands);
  ForEachBand(written, bands, [&](size_t band, size_t begin, size_t end) {
    // Kept here and stored once: the bands' slots share a cache line.
    BandCheck check;
    for (size_t i = begin; i < end; ++i) {
      const GridSample& s = walked[i];
      GeometryVertex& v = vertices[i];
      v.position = s.point;
      v.normal = {0, 1, 0};
      v.u1 = (s.u > 0.5f ? 1 - s.u : s.u) * 2 * average;
      v.v1 = s.v * (2 * length);
      float u = flip_ ? 1 - s.u : s.u;
      if (folded) {
        u *= 2;
        if (u > 1) u = 2 - u;
      }
      v.u2 = u;
      v.v2 = s.v;
      check.finite = check.finite && std::isfinite(s.point.x + s.point.y + s.point.z + v.u1 + v.v1);
      check.largest = std::max({check.largest, std::fabs(s.point.x), std::fabs(s.point.y), std::fabs(s.point.z)});
    }
    checks[band] = check;
  });
  bool finite = true;
  float largest = 0;
  for (const BandCheck& check : checks) {
    finite = finite && check.finite;
    largest = std::max(largest, check.largest);
  }
  columns_ = grid.columns;
  rows_ = grid.rows;
  BuildTriangles(grid);
  poleThreshold_ = 0.1f * average;
  DetectPoles();
  GenerateMesh(grid);
  // Below this size no difference of two coordinates, nor any product of two such differences, can
  // overflow, so every normal and pole centre comes out finite and need not be checked one by one.
  constexpr float kSafeCoordinate = 1e18f;
  if (finite && !(largest < kSafeCoordinate))
    for (const GeometryVertex& v : geometry.Vertices())
      finite =
          finite && std::isfinite(v.position.x + v.position.y + v.position.z + v.normal.x + v.normal.y + v.normal.z);
  // Curves far out in the float range can overflow while sampled: such a surface is left empty rather
  // than carrying infinities into the document and the views.
  if (!finite) {
    ClearGeometry();
    return 0;
  }
  return rows_;
}

void SurfaceObject::BuildTriangles(GridSize grid) {
  const int w = grid.columns;
  GeometryBuffer& geometry = Geometry();
  geometry.SetCounts(geometry.GetVertexCount(), TriangleCount(grid));
  const std::span<GeometryTriangle> triangles = geometry.Triangles();
  // Two triangles per quad, row after row, as far as the buffer holds; each row's place is known, so
  // bands of rows are written side by side.
  const size_t perRow = 2 * static_cast<size_t>(std::max(w, 0));
  const size_t rows =
      perRow == 0 ? 0 : std::min(static_cast<size_t>(std::max(grid.rows, 0)), triangles.size() / perRow);
  const size_t partial =
      perRow == 0 || rows == static_cast<size_t>(std::max(grid.rows, 0)) ? 0 : (triangles.size() - rows * perRow) / 2;
  auto writeRow = [&](int r, int quads) {
    size_t next = static_cast<size_t>(r) * perRow;
    for (int c = 0; c < quads; ++c) {
      const int c1 = c + 1 == w ? 0 : c + 1;
      triangles[next++] = {{r * w + c, (r + 1) * w + c, r * w + c1}, 3, 0};
      triangles[next++] = {{(r + 1) * w + c1, r * w + c1, (r + 1) * w + c}, 3, 0};
    }
  };
  ForEachBand(rows, BandCount(rows * perRow / 2, kVerticesPerBand), [&](size_t, size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) writeRow(static_cast<int>(r), w);
  });
  if (partial > 0) writeRow(static_cast<int>(rows), static_cast<int>(partial));
  geometry.SetCounts(geometry.GetVertexCount(), static_cast<int>(rows * perRow + 2 * partial));
}

void SurfaceObject::DetectPoles() {
  poleStart_ = poleEnd_ = 0;
  const auto vertices = Geometry().Vertices();
  const size_t w = static_cast<size_t>(columns_);
  if (w == 0 || vertices.size() < w || !CanHavePoles()) return;
  Box first, last;
  for (size_t c = 0; c < w; ++c) {
    first.Grow(vertices[c].position);
    last.Grow(vertices[vertices.size() - w + c].position);
  }
  poleStart_ = first.SmallerThan(poleThreshold_);
  poleEnd_ = last.SmallerThan(poleThreshold_);
}

void SurfaceObject::GenerateMesh(GridSize grid) {
  auto vertices = Geometry().Vertices();
  const int w = grid.columns, rows = grid.rows;
  if (vertices.empty() || w < 1 || static_cast<int>(vertices.size()) != (rows + 1) * w) return;
  Geometry().SetRefillPending();
  ComputeGridNormals(vertices, w, rows);
  for (int c = 0; c < w && rows >= 1; ++c) {
    vertices[static_cast<size_t>(c)].normal = vertices[static_cast<size_t>(w + c)].normal;
    vertices[static_cast<size_t>(rows * w + c)].normal = vertices[static_cast<size_t>((rows - 1) * w + c)].normal;
  }
  auto collapse = [&](int r) {
    Box box;
    Vec3 normal_sum;
    for (int c = 0; c < w; ++c) {
      box.Grow(vertices[static_cast<size_t>(r * w + c)].position);
      normal_sum += vertices[static_cast<size_t>(r * w + c)].normal;
    }
    const Vec3 normal = Normalize(normal_sum);
    for (int c = 0; c < w; ++c) {
      vertices[static_cast<size_t>(r * w + c)].position = box.Centre();
      vertices[static_cast<size_t>(r * w + c)].normal = normal;
    }
  };
  if (poleStart_) collapse(0);
  if (poleEnd_) collapse(rows);
}

std::optional<GridCell> GridLayout::CellAt(float u, float v, bool secondHalf) const {
  if (columns < 1) return std::nullopt;
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  if (folded) {
    u /= 2;
    if (secondHalf) u = 1 - u;
  }
  if (flipped) u = 1 - u;
  const int w = columns;
  const float g = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(w);
  int c0 = std::clamp(static_cast<int>(g), 0, w);
  if (c0 == w) c0 = 0;
  // A surface open in u ends at its last column instead of wrapping to the first.
  const int c1 = closedInU ? (c0 + 1) % w : std::min(c0 + 1, w - 1);
  const float h = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(rows);
  const int r0 = std::clamp(static_cast<int>(h), 0, rows);
  const int r1 = std::min(rows, r0 + 1);
  GridCell cell;
  cell.vertex = {r0 * w + c0, r0 * w + c1, r1 * w + c0, r1 * w + c1};
  cell.fu = g - std::trunc(g);
  cell.fv = h - std::trunc(h);
  return cell;
}

GridLayout SurfaceObject::Layout() const { return {columns_, rows_, IsFolded(), flip_ != 0, IsClosedInU()}; }

template <typename Position>
bool SurfaceObject::Interpolate(float u, float v, bool second_half, Position position, Vec3& point,
                                Vec3& normal) const {
  const auto vertices = Geometry().Vertices();
  if (vertices.empty()) return false;
  const std::optional<GridCell> cell = Layout().CellAt(u, v, second_half);
  if (!cell) return false;
  std::array<Vec3, 4> points, normals;
  for (size_t k = 0; k < 4; ++k)
    std::tie(points[k], normals[k]) = position(vertices[static_cast<size_t>(cell->vertex[k])]);
  point = cell->Blend(points);
  normal = cell->Blend(normals);
  return true;
}

bool SurfaceObject::EvaluateAt(float u, float v, Vec3& point, Vec3& normal, bool second_half) const {
  return Interpolate(
      u, v, second_half, [](const GeometryVertex& x) { return std::pair(x.position, x.normal); }, point, normal);
}

bool SurfaceObject::EvaluateBase(float u, float v, Vec3& point, Vec3& normal) const {
  return Interpolate(
      u, v, false, [](const GeometryVertex& x) { return std::pair(x.savedPosition, x.savedNormal); }, point, normal);
}

int SurfaceObject::PoleCorners(const GeometryTriangle& t) const {
  const int n = Geometry().GetVertexCount();
  int k = 0;
  for (int index : t.index) {
    if (poleStart_ && index < columns_) ++k;
    if (poleEnd_ && index >= n - columns_) ++k;
  }
  return k;
}

MeshArrays SurfaceObject::GetMeshArrays(int index_base, bool mirrored) const {
  MeshArrays out;
  const int n = Geometry().GetVertexCount();
  out.faces.reserve(Geometry().Triangles().size());
  for (const GeometryTriangle& t : Geometry().Triangles()) {
    if (PoleCorners(t) > 1) continue;
    std::array<int32_t, 3> f{};
    for (int i = 0; i < 3; ++i) {
      int index = t.index[i];
      if (poleStart_ && index < columns_) index = 0;
      if (poleEnd_ && index >= n - columns_) index = n - 1;
      f[static_cast<size_t>(i)] = index + index_base;
    }
    if (mirrored) std::swap(f[0], f[1]);
    out.faces.push_back(f);
  }
  const MirrorPlane plane{GetMirrorPoint(), GetMirrorNormal()};
  AppendMeshVertices(Geometry(), mirrored ? &plane : nullptr, out.vertices);
  return out;
}

void AppendMeshVertices(const GeometryBuffer& geometry, const MirrorPlane* mirror, std::vector<MeshVertex>& out) {
  out.reserve(out.size() + static_cast<size_t>(geometry.GetVertexCount()));
  for (const GeometryVertex& v : geometry.Vertices()) {
    MeshVertex m{v.position, v.normal, v.u2, v.v2};
    if (mirror) {
      const Vec3& n = mirror->normal;
      m.position = m.position - n * (2 * platform::Dot(m.position - mirror->point, n));
      m.normal = m.normal - n * (2 * platform::Dot(m.normal, n));
    }
    out.push_back(m);
  }
}

int SurfaceObject::CountFaces() const {
  int count = 0;
  for (const GeometryTriangle& t : Geometry().Triangles()) count += PoleCorners(t) <= 1;
  return count;
}

void SurfaceObject::CopySurface(const SurfaceObject& other) {
  CopyFrom(other);
  axis_ = other.axis_;
  flip_ = other.flip_;
  columns_ = other.columns_;
  rows_ = other.rows_;
  poleStart_ = other.poleStart_;
  poleEnd_ = other.poleEnd_;
  poleThreshold_ = other.poleThreshold_;
}

void SurfaceObject::SetMirrorTransform(platform::Device& device) {
  g_currentTransforms.world = platform::MatrixScaling(-1, 1, 1);
  device.SetTransform(platform::TransformKind::World, g_currentTransforms.world);
}

void SurfaceObject::ResetWorldTransform(platform::Device& device) {
  g_currentTransforms.world = platform::MatrixIdentity();
  device.SetTransform(platform::TransformKind::World, g_currentTransforms.world);
}
