// The quad-mesh rebuild: displacement by the Kelpa Map, smoothing, vertex normals, texture coordinates
// chart by chart, and the surface's triangles (two a quad, one a triangle, one buffer vertex a corner).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/texture_names.h"
#include "modelling/map_sampler.h"
#include "modelling/object_render.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/uv_mapping.h"
#include "modelling/redraw_requests.h"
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

class StepClock {
 public:
  // Milliseconds since the last call (or since construction).
  long long Lap() {
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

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
  ApplyKelpaMapping();
  statusText_ += " ApplyKelpaMapping: " + std::to_string(clock.Lap());
  ApplySmoothing();
  statusText_ += " ApplySmoothing: " + std::to_string(clock.Lap());
  CreateKelpaPrim();
  statusText_ += " CreateKelpaPrim: " + std::to_string(clock.Lap());
  triangleCountTitle_ = "   Num Tris: " + std::to_string(Surface().Geometry().GetTriangleCount()) + statusText_;
  SetChanged(false);
  UpdateBounds();
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene);
}

void QMesh::ApplyKelpaMapping() {
  const SceneObject& surface = Surface();
  const float amount = surface.GetProperty(kKelpaDisplacement);
  const int slot = surface.GetTextureIndex(static_cast<int>(MapKind::KelpaMap));
  platform::Texture* texture = g_textureNames ? g_textureNames->GetTexture(slot) : nullptr;
  // A slot whose texture could not be loaded has no map, whatever its name.
  const bool present = texture && IsOwnMap(g_textureNames->GetFileName(slot));
  if (!((std::fabs(amount) > kTiny && present) || surface.GetPassCount() != 0)) return;
  ComputeNormals();
  if (!texture) return;
  const MapSampler map(*texture);
  if (!map.IsReady()) return;
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  std::vector<int32_t> cornersOf(vertices.size(), 0);
  for (const QMeshCorner& c : tables_.Corners()) ++cornersOf[static_cast<size_t>(c.vertex)];
  for (const QMeshCorner& c : tables_.Corners()) {
    QMeshVertex& v = vertices[static_cast<size_t>(c.vertex)];
    const float share = amount / static_cast<float>(cornersOf[static_cast<size_t>(c.vertex)]);
    v.displayPosition += v.normal * ((map.FirstByte(c.u, c.v) - 0.5f) * share);
  }
  normalsCurrent_ = false;
}

void QMesh::ApplySmoothing() {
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
}

void QMesh::ComputeNormals() {
  // The steps of one rebuild ask again for normals they already have unless the surface moved between.
  if (normalsCurrent_) return;
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  std::vector<Vec3> sums(vertices.size());
  for (const QMeshFace& f : tables_.Faces()) {
    const Vec3& p0 = vertices[static_cast<size_t>(f.vertex[0])].displayPosition;
    const Vec3& p1 = vertices[static_cast<size_t>(f.vertex[1])].displayPosition;
    const Vec3& p2 = vertices[static_cast<size_t>(f.vertex[2])].displayPosition;
    const Vec3 n = Cross(p1 - p0, p2 - p0);
    const int count = f.CornerCount();
    for (int k = 0; k < count; ++k) sums[static_cast<size_t>(f.vertex[k])] += n;
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3& s = sums[i];
    const float squared = s.x * s.x + s.y * s.y + s.z * s.z;
    if (squared > kTiny) vertices[i].normal = s * (1.0f / std::sqrt(squared));
  }
  normalsCurrent_ = true;
}

void QMesh::MapCorners() {
  const std::vector<QMeshChart>& charts = tables_.Charts();
  const bool anyAutomatic = std::ranges::any_of(charts, [](const QMeshChart& c) { return IsAutomatic(c.type); });
  MappingBox box;
  if (anyAutomatic)
    for (const QMeshCorner& c : tables_.Corners()) box.Grow(tables_.Vertices()[static_cast<size_t>(c.vertex)].position);
  // The object each projecting chart takes its coordinates from; none when it is missing or this mesh.
  std::vector<const SceneObject*> sources(charts.size(), nullptr);
  if (const SceneItems* scene = CurrentScene())
    for (size_t i = 0; i < charts.size(); ++i) {
      if (charts[i].type != MappingType::FromObject) continue;
      EditItem* item = scene->FindObjectByName(charts[i].projectionSource);
      if (item && item != this) sources[i] = item->GetMesh();
    }
  for (int32_t j = 0; j < tables_.CornerCount(); ++j) {
    const QMeshCorner& c = tables_.Corners()[static_cast<size_t>(j)];
    const MappingType type = charts[static_cast<size_t>(c.chart)].type;
    const Vec3& p = tables_.Vertices()[static_cast<size_t>(c.vertex)].position;
    if (IsAutomatic(type)) {
      const TexturePoint t = MapPoint(type, p, box);
      tables_.SetCornerUV(j, t.u, t.v);
    } else if (const SceneObject* source = sources[static_cast<size_t>(c.chart)]) {
      float u = c.u, v = c.v;
      if (source->NearestVertexUV(p, u, v)) tables_.SetCornerUV(j, u, v);
    }
  }
}

void QMesh::CreateKelpaPrim() {
  const bool mirror = HasFlag2();
  tables_.MarkTopologyDirty();
  GeometryBuffer& geometry = Mesh().Geometry();
  const std::vector<QMeshCorner>& corners = tables_.Corners();
  const std::vector<QMeshFace>& faces = tables_.Faces();
  geometry.Allocate(static_cast<int>(corners.size()), static_cast<int>(2 * faces.size()));
  ComputeNormals();
  MapCorners();
  geometry.SetCounts(static_cast<int>(corners.size()), 0);
  const std::span<GeometryVertex> out = geometry.Vertices();
  const std::vector<QMeshChart>& charts = tables_.Charts();
  for (size_t j = 0; j < corners.size(); ++j) {
    const QMeshCorner& c = corners[j];
    const QMeshVertex& v = tables_.Vertices()[static_cast<size_t>(c.vertex)];
    const bool folded = mirror && charts[static_cast<size_t>(c.chart)].type != MappingType::Kept;
    GeometryVertex& g = out[j];
    g.position = g.savedPosition = v.displayPosition;
    g.normal = g.savedNormal = v.normal;
    g.u1 = v.displayPosition.x;
    g.v1 = v.displayPosition.y;
    g.u2 = folded ? MirrorU(c.u) : c.u;
    g.v2 = c.v;
  }
  geometry.SetCounts(static_cast<int>(corners.size()), static_cast<int>(2 * faces.size()));
  const std::span<GeometryTriangle> triangles = geometry.Triangles();
  size_t written = 0;
  for (const QMeshFace& f : faces) {
    triangles[written++] = {{f.corner[1], f.corner[2], f.corner[0]}, 0, 0};
    if (!f.IsTriangle()) triangles[written++] = {{f.corner[3], f.corner[0], f.corner[2]}, 0, 0};
  }
  geometry.SetCounts(static_cast<int>(corners.size()), static_cast<int>(written));
}
