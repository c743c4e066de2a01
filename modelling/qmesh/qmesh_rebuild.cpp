// The quad-mesh rebuild: displacement by the Kelpa Map, smoothing, vertex normals, texture coordinates
// chart by chart, and the surface's triangles (two a quad, one a triangle, one buffer vertex a corner).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <ranges>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "core/texture_names.h"
#include "core/texture_slots.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/step_clock.h"
#include "modelling/qmesh/uv_mapping.h"
#include "modelling/surfaces/map_sampler.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/object_render.h"
#include "platform/threads/parallel_bands.h"

namespace {

// Ten passes of full strength at most: a stronger pass would throw vertices past the face centres.
constexpr float kMaxSmoothing = 10;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The indices of a table of `count` entries that band `band` of `bands` takes, as ForEachBand splits it.
// (A plain counting range: the standard one does not compile with every compiler the program is built by.)
struct IndexRange {
  struct Iterator {
    size_t index;
    size_t operator*() const { return index; }
    Iterator& operator++() {
      ++index;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index != other.index; }
  };
  size_t first, last;
  Iterator begin() const { return {first}; }
  Iterator end() const { return {last}; }
};
IndexRange BandOf(size_t count, size_t band, size_t bands) {
  return {count * band / bands, count * (band + 1) / bands};
}

// What the second pass over the corners and faces needs from the first: the box of the mapped positions
// and where each band's triangles start (two a quad, one a triangle, in face order).
struct SurfaceLayout {
  MappingBox box;
  std::vector<size_t> triangleStart;
};

SurfaceLayout LayOutSurface(const QMeshTables& tables, size_t bands, bool automatic) {
  const std::vector<QMeshVertex>& vertices = tables.Vertices();
  const std::vector<QMeshCorner>& corners = tables.Corners();
  const std::vector<QMeshFace>& faces = tables.Faces();
  std::array<MappingBox, kMaxBands> boxes;
  SurfaceLayout layout{{}, std::vector<size_t>(bands + 1, 0)};
  ForEachBand(bands, bands, [&](size_t band, size_t, size_t) {
    if (automatic) {
      MappingBox grown;
      for (const size_t j : BandOf(corners.size(), band, bands))
        grown.Grow(vertices[static_cast<size_t>(corners[j].vertex)].position);
      boxes[band] = grown;
    }
    size_t count = 0;
    for (const size_t i : BandOf(faces.size(), band, bands)) count += faces[i].IsTriangle() ? 1 : 2;
    layout.triangleStart[band + 1] = count;
  });
  layout.box = MergeInOrder(std::span(boxes).first(bands));
  for (size_t band = 0; band < bands; ++band) layout.triangleStart[band + 1] += layout.triangleStart[band];
  return layout;
}

}  // namespace

void QMesh::Rebuild() {
  StepClock clock;
  statusText_.clear();
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  ForEachBand(vertices.size(), BandCount(vertices.size(), kVerticesPerBand), [&](size_t, size_t begin, size_t end) {
    for (QMeshVertex& v : vertices.subspan(begin, end - begin)) v.displayPosition = v.position;
  });
  normalsCurrent_ = false;
  bool moved = ApplyKelpaMapping();
  statusText_ += " ApplyKelpaMapping: " + std::to_string(clock.Lap());
  moved = ApplySmoothing() || moved;
  if (moved) KeepDisplayFinite();
  statusText_ += " ApplySmoothing: " + std::to_string(clock.Lap());
  CreateKelpaPrim();
  statusText_ += " CreateKelpaPrim: " + std::to_string(clock.Lap());
  ShowTriangleCount(statusText_);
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
  const float amount = surface.GetProperty(object_property::kKelpaDisplacement);
  // The Kelpa Map of the material the mesh is drawn with, which the mesh then follows.
  const SceneObject& material = LinkedObjectOf(surface);
  CurrentSurface().RecordShapingMap(material.GetTextureSlots());
  const int slot = material.GetTextureIndex(static_cast<int>(MapKind::KelpaMap));
  platform::Texture* texture = g_textureNames->GetTexture(slot);
  // A slot whose texture could not be loaded has no map, whatever its name.
  const bool present = texture && !IsShippedDefaultMap(g_textureNames->GetFileName(slot));
  if (!((std::fabs(amount) > kNegligibleDisplacement && present) || surface.GetPassCount() != 0)) return false;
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
  const float amount = std::clamp(Surface().GetProperty(object_property::kSmoothIntensity), 0.0f, kMaxSmoothing);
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
  normals_.Compute(tables_.Faces(), tables_.MutableVertices());
  normalsCurrent_ = true;
}

std::vector<QMesh::ChartMapping> QMesh::ChartMappings() const {
  const std::vector<QMeshChart>& charts = tables_.Charts();
  std::vector<ChartMapping> mappings(charts.size());
  const SceneItems& scene = CurrentScene();
  for (size_t i = 0; i < charts.size(); ++i) {
    mappings[i].type = charts[i].type;
    mappings[i].folded = HasFlag2() && charts[i].type != MappingType::Kept;
    if (charts[i].type != MappingType::FromObject) continue;
    // Nothing to project from when the object is missing or is this mesh.
    EditItem* item = scene.FindObjectByName(charts[i].projectionSource);
    if (!item || item == this || !item->GetMesh()) continue;
    mappings[i].source = item->GetMesh();
    mappings[i].nearest = std::make_unique<NearestVertexGrid>(mappings[i].source->Geometry().Vertices());
  }
  return mappings;
}

void QMesh::CreateKelpaPrim() {
  tables_.MarkTopologyDirty();
  GeometryBuffer& geometry = Mesh().Geometry();
  const int corners = tables_.CornerCount(), faces = tables_.FaceCount();
  geometry.Allocate(corners, 2 * faces);
  ComputeNormals();
  const std::vector<ChartMapping> mappings = ChartMappings();
  const bool automatic = std::ranges::any_of(mappings, [](const ChartMapping& m) { return IsAutomatic(m.type); });
  // Two passes over the same bands of corners and faces: the first finds what the second needs from
  // the bands before its own.
  const size_t bands = BandCount(static_cast<size_t>(std::max(corners, faces)), kVerticesPerBand);
  const SurfaceLayout layout = LayOutSurface(tables_, bands, automatic);
  geometry.SetCounts(corners, 2 * faces);
  const MappingBox bounds = WriteSurface(mappings, layout.box, layout.triangleStart, geometry);
  geometry.SetCounts(corners, static_cast<int>(layout.triangleStart.back()));
  EmptyBounds();
  if (corners != 0) GrowBounds(bounds.minimum, bounds.maximum);
}

MappingBox QMesh::WriteSurface(const std::vector<ChartMapping>& mappings, const MappingBox& box,
                               std::span<const size_t> triangleStart, GeometryBuffer& geometry) {
  const std::vector<QMeshVertex>& vertices = tables_.Vertices();
  const std::vector<QMeshCorner>& corners = tables_.Corners();
  const std::vector<QMeshFace>& faces = tables_.Faces();
  const std::span<GeometryVertex> out = geometry.Vertices();
  const std::span<GeometryTriangle> triangles = geometry.Triangles();
  const size_t bands = triangleStart.size() - 1;
  std::array<MappingBox, kMaxBands> bounds;
  // Coordinates are stored only when they differ to the bit, so a mesh rebuilt as it was leaves its
  // corner table's memory untouched.
  auto StoreIfChanged = [this](size_t j, const QMeshCorner& c, float u, float w) {
    if (std::bit_cast<uint32_t>(u) != std::bit_cast<uint32_t>(c.u) ||
        std::bit_cast<uint32_t>(w) != std::bit_cast<uint32_t>(c.v))
      tables_.SetCornerUV(static_cast<int32_t>(j), u, w);
  };
  // Each band maps its own corners and writes their buffer vertices (a corner's coordinates depend on
  // nothing but itself), then its faces' triangles from where the first pass says they start.
  ForEachBand(bands, bands, [&](size_t band, size_t, size_t) {
    MappingBox grown;
    for (const size_t j : BandOf(corners.size(), band, bands)) {
      const QMeshCorner& c = corners[j];
      const QMeshVertex& v = vertices[static_cast<size_t>(c.vertex)];
      const ChartMapping& mapping = mappings[static_cast<size_t>(c.chart)];
      float u = c.u, w = c.v;
      if (IsAutomatic(mapping.type)) {
        // A box beyond the float range maps to no number: such corners take 0, as stored values are finite.
        const TexturePoint t = MapPoint(mapping.type, v.position, box);
        u = std::isfinite(t.u) ? t.u : 0;
        w = std::isfinite(t.v) ? t.v : 0;
        StoreIfChanged(j, c, u, w);
      } else if (mapping.nearest) {
        // The other surface's paint-map coordinates at its vertex nearest this one.
        if (const int32_t nearest = mapping.nearest->Nearest(v.position); nearest != -1) {
          const GeometryVertex& from = mapping.source->Geometry().Vertices()[static_cast<size_t>(nearest)];
          u = from.u2;
          w = from.v2;
          StoreIfChanged(j, c, u, w);
        }
      }
      const Vec3& p = v.displayPosition;
      out[j] = {p, v.normal, p.x, p.y, mapping.folded ? MirrorU(u) : u, w, p, v.normal};
      grown.Grow(p);
    }
    bounds[band] = grown;
    size_t written = triangleStart[band];
    for (const size_t i : BandOf(faces.size(), band, bands)) {
      const QMeshFace& f = faces[i];
      triangles[written++] = {{f.corner[1], f.corner[2], f.corner[0]}, 0, 0};
      if (!f.IsTriangle()) triangles[written++] = {{f.corner[3], f.corner[0], f.corner[2]}, 0, 0};
    }
  });
  return MergeInOrder(std::span(bounds).first(bands));
}
