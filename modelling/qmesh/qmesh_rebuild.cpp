// The quad-mesh rebuild: displacement by the Kelpa Map, smoothing, vertex normals, texture coordinates
// chart by chart, and the surface's triangles (two a quad, one a triangle, one buffer vertex a corner).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "core/texture_names.h"
#include "modelling/map_sampler.h"
#include "modelling/object_render.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/step_clock.h"
#include "modelling/qmesh/uv_mapping.h"
#include "modelling/scene_items.h"

namespace {

constexpr int kKelpaDisplacement = 0;
constexpr int kSmoothIntensity = 1;
constexpr float kTiny = 1e-9f;
// Ten passes of full strength at most: a stronger pass would throw vertices past the face centres.
constexpr float kMaxSmoothing = 10;

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sum made a unit normal when its squared length exceeds the threshold; false, the normal untouched,
// for a sum too short or not finite. Sums of faces far out in the float range are scaled first, so their
// squares do not overflow.
bool NormalFromSum(const Vec3& sum, Vec3& normal) {
  const float squared = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
  if (squared > kTiny && squared <= std::numeric_limits<float>::max()) {
    normal = sum * (1.0f / std::sqrt(squared));
    return true;
  }
  if (!IsFinite(sum) || !(squared > kTiny)) return false;
  const float largest = std::max({std::fabs(sum.x), std::fabs(sum.y), std::fabs(sum.z)});
  const Vec3 scaled = sum * (1.0f / largest);
  normal = scaled * (1.0f / std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z));
  return true;
}

// A Kelpa Map counts as the object's own unless its file is a default one ("?" marks a painted copy).
bool IsOwnMap(const std::string& file) {
  return file.find("default") == std::string::npos || file.find('?') != std::string::npos;
}

}  // namespace

void QMesh::Rebuild() {
  StepClock clock;
  statusText_.clear();
  for (QMeshVertex& v : tables_.MutableVertices()) v.displayPosition = v.position;
  normalsCurrent_ = false;
  bool moved = ApplyKelpaMapping();
  statusText_ += " ApplyKelpaMapping: " + std::to_string(clock.Lap());
  moved = ApplySmoothing() || moved;
  if (moved) KeepDisplayFinite();
  statusText_ += " ApplySmoothing: " + std::to_string(clock.Lap());
  CreateKelpaPrim();
  statusText_ += " CreateKelpaPrim: " + std::to_string(clock.Lap());
  triangleCountTitle_ = "   Num Tris: " + std::to_string(Surface().Geometry().GetTriangleCount()) + statusText_;
  SetChanged(false);
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene);
}

void QMesh::KeepDisplayFinite() {
  // Displacing or smoothing a mesh far out in the float range can overflow: such a mesh is drawn as its
  // control points, so nothing infinite reaches the views or an export.
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  if (std::ranges::all_of(vertices, [](const QMeshVertex& v) { return IsFinite(v.displayPosition); })) return;
  for (QMeshVertex& v : vertices) v.displayPosition = v.position;
  normalsCurrent_ = false;
}

bool QMesh::ApplyKelpaMapping() {
  const SceneObject& surface = Surface();
  const float amount = surface.GetProperty(kKelpaDisplacement);
  // The Kelpa Map of the material the mesh is drawn with.
  const int slot = LinkedObjectOf(surface).GetTextureIndex(static_cast<int>(MapKind::KelpaMap));
  platform::Texture* texture = g_textureNames ? g_textureNames->GetTexture(slot) : nullptr;
  // A slot whose texture could not be loaded has no map, whatever its name.
  const bool present = texture && IsOwnMap(g_textureNames->GetFileName(slot));
  if (!((std::fabs(amount) > kTiny && present) || surface.GetPassCount() != 0)) return false;
  ComputeNormals();
  if (!texture) return false;
  const MapSampler map(*texture);
  if (!map.IsReady()) return false;
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  std::vector<int32_t> cornersOf(vertices.size(), 0);
  for (const QMeshCorner& c : tables_.Corners()) ++cornersOf[static_cast<size_t>(c.vertex)];
  for (const QMeshCorner& c : tables_.Corners()) {
    QMeshVertex& v = vertices[static_cast<size_t>(c.vertex)];
    const float share = amount / static_cast<float>(cornersOf[static_cast<size_t>(c.vertex)]);
    v.displayPosition += v.normal * ((map.FirstByte(c.u, c.v) - 0.5f) * share);
  }
  normalsCurrent_ = false;
  return true;
}

bool QMesh::ApplySmoothing() {
  const float amount = std::clamp(Surface().GetProperty(kSmoothIntensity), 0.0f, kMaxSmoothing);
  const int passes = amount < 0.01f ? 0 : std::clamp(static_cast<int>(std::floor(10 * amount)), 1, 10);
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  std::vector<Vec3> moved;
  for (int pass = 0; pass < passes; ++pass) {
    const float strength = amount / static_cast<float>(passes);
    moved.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) moved[i] = vertices[i].displayPosition;
    for (const QMeshFace& f : tables_.Faces()) {
      const int n = f.CornerCount();
      Vec3 centre;
      for (int k = 0; k < n; ++k) centre += vertices[static_cast<size_t>(f.vertex[k])].displayPosition;
      centre *= 1.0f / static_cast<float>(n);
      for (int k = 0; k < n; ++k) {
        const size_t v = static_cast<size_t>(f.vertex[k]);
        moved[v] += (centre - vertices[v].displayPosition) * strength;
      }
    }
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i].displayPosition = moved[i];
    normalsCurrent_ = false;
  }
  ComputeNormals();
  return passes > 0;
}

void QMesh::ComputeNormals() {
  // The steps of one rebuild ask again for normals they already have unless the surface moved between.
  if (normalsCurrent_) return;
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  normalSums_.assign(vertices.size(), Vec3{});
  for (const QMeshFace& f : tables_.Faces()) {
    const Vec3& p0 = vertices[static_cast<size_t>(f.vertex[0])].displayPosition;
    const Vec3& p1 = vertices[static_cast<size_t>(f.vertex[1])].displayPosition;
    const Vec3& p2 = vertices[static_cast<size_t>(f.vertex[2])].displayPosition;
    const Vec3 n = Cross(p1 - p0, p2 - p0);
    for (int k = 0; k < 3; ++k) normalSums_[static_cast<size_t>(f.vertex[k])] += n;
    if (!f.IsTriangle()) normalSums_[static_cast<size_t>(f.vertex[3])] += n;
  }
  for (size_t i = 0; i < vertices.size(); ++i) NormalFromSum(normalSums_[i], vertices[i].normal);
  normalsCurrent_ = true;
}

std::vector<QMesh::ChartMapping> QMesh::ChartMappings() const {
  const std::vector<QMeshChart>& charts = tables_.Charts();
  std::vector<ChartMapping> mappings(charts.size());
  const SceneItems* scene = CurrentScene();
  for (size_t i = 0; i < charts.size(); ++i) {
    mappings[i].type = charts[i].type;
    mappings[i].folded = HasFlag2() && charts[i].type != MappingType::Kept;
    if (charts[i].type != MappingType::FromObject || !scene) continue;
    // Nothing to project from when the object is missing or is this mesh.
    EditItem* item = scene->FindObjectByName(charts[i].projectionSource);
    if (!item || item == this || !item->GetMesh()) continue;
    mappings[i].source = item->GetMesh();
    mappings[i].nearest = std::make_unique<NearestVertexGrid>(mappings[i].source->Geometry().Vertices());
  }
  return mappings;
}

void QMesh::CreateKelpaPrim() {
  tables_.MarkTopologyDirty();
  GeometryBuffer& geometry = Mesh().Geometry();
  const std::vector<QMeshVertex>& vertices = tables_.Vertices();
  const std::vector<QMeshCorner>& corners = tables_.Corners();
  const std::vector<QMeshFace>& faces = tables_.Faces();
  geometry.Allocate(static_cast<int>(corners.size()), static_cast<int>(2 * faces.size()));
  ComputeNormals();
  const std::vector<ChartMapping> mappings = ChartMappings();
  MappingBox box;
  if (std::ranges::any_of(mappings, [](const ChartMapping& m) { return IsAutomatic(m.type); }))
    for (const QMeshCorner& c : corners) box.Grow(vertices[static_cast<size_t>(c.vertex)].position);
  // One pass over the corners maps them, writes their buffer vertices and takes the bounds.
  geometry.SetCounts(static_cast<int>(corners.size()), 0);
  const std::span<GeometryVertex> out = geometry.Vertices();
  MappingBox bounds;
  for (size_t j = 0; j < corners.size(); ++j) {
    const QMeshCorner& c = corners[j];
    const QMeshVertex& v = vertices[static_cast<size_t>(c.vertex)];
    const ChartMapping& mapping = mappings[static_cast<size_t>(c.chart)];
    float u = c.u, w = c.v;
    if (IsAutomatic(mapping.type)) {
      // A box beyond the float range maps to no number: such corners take 0, as stored values are finite.
      const TexturePoint t = MapPoint(mapping.type, v.position, box);
      u = std::isfinite(t.u) ? t.u : 0;
      w = std::isfinite(t.v) ? t.v : 0;
      tables_.SetCornerUV(static_cast<int32_t>(j), u, w);
    } else if (mapping.nearest) {
      // The other surface's paint-map coordinates at its vertex nearest this one.
      if (const int32_t nearest = mapping.nearest->Nearest(v.position); nearest != -1) {
        const GeometryVertex& from = mapping.source->Geometry().Vertices()[static_cast<size_t>(nearest)];
        u = from.u2;
        w = from.v2;
        tables_.SetCornerUV(static_cast<int32_t>(j), u, w);
      }
    }
    const Vec3& p = v.displayPosition;
    out[j] = {p, v.normal, p.x, p.y, mapping.folded ? MirrorU(u) : u, w, p, v.normal};
    bounds.Grow(p);
  }
  geometry.SetCounts(static_cast<int>(corners.size()), static_cast<int>(2 * faces.size()));
  const std::span<GeometryTriangle> triangles = geometry.Triangles();
  size_t written = 0;
  for (const QMeshFace& f : faces) {
    triangles[written++] = {{f.corner[1], f.corner[2], f.corner[0]}, 0, 0};
    if (!f.IsTriangle()) triangles[written++] = {{f.corner[3], f.corner[0], f.corner[2]}, 0, 0};
  }
  geometry.SetCounts(static_cast<int>(corners.size()), static_cast<int>(written));
  EmptyBounds();
  if (!corners.empty()) GrowBounds(bounds.minimum, bounds.maximum);
}
