// Sculpting a quad mesh: warp strokes of dabs that push, pull, flatten and pinch the surface with the
// brush fall-off, and the widget's soft move and turn weighted by distance from a picked vertex.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/brush_falloff.h"
#include "platform/geometry/ray.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

// The stroke in progress. One for the whole program: a stroke acts on whichever mesh its lines reach.
struct WarpStroke {
  bool starting = true;
  float across = 0;  // distance moved across the view since the last dab
  Vec3 last;         // the last brush point
};
WarpStroke g_warpStroke;

// Dabs come every fifth of the radius along the stroke.
constexpr float kDabSpacing = 0.2f;
// A radius far smaller than one line's movement would ask for dabs without end: past this many a line
// makes no more, and the distance left over is dropped.
constexpr int kMaxDabsPerLine = 10000;
constexpr float kPinch = 0.2f;
constexpr float kTiny = 1e-9f;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 UnitOrZero(const Vec3& v) {
  const float length = platform::Length(v);
  return length > 0 && std::isfinite(length) ? v * (1 / length) : Vec3{};
}

Vec3 TransformPoint(const Vec3& p, const platform::Matrix& m) {
  const platform::Vector4 r = platform::Transform(p, m);
  return {r.x, r.y, r.z};
}

// g parts of the first packed colour and 1 - g of the second, channel by channel; g within 0 to 1.
uint32_t MixColour(float g, uint32_t a, uint32_t b) {
  assert(g >= 0 && g <= 1);
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    mixed |= static_cast<uint32_t>(g * ca + (1 - g) * cb) << shift;
  }
  return mixed;
}

constexpr uint32_t kNearColour = 0xff80ffff;
constexpr uint32_t kFarColour = 0x000000ff;

}  // namespace

void QMesh::StartWarpStroke() { g_warpStroke.starting = true; }

Vec3 QMesh::BrushPoint(const Vec3& q) {
  GeometryHit hit;
  if (Surface().Geometry().IntersectRay(Ray{rayOrigin_, q - rayOrigin_}, hit)) return hit.point;
  return ProjectOntoWorkPlane(q);
}

void QMesh::WarpLine(WarpKind kind, const Vec3& q, float radius, const BrushRecord& brush) {
  const Vec3 p = BrushPoint(q);
  if (!IsFinite(p)) return;
  WarpStroke& stroke = g_warpStroke;
  if (stroke.starting) {
    stroke = {false, 0, p};
    return;
  }
  const Vec3 n = UnitOrZero(rayOrigin_ - p);
  const Vec3 m = p - stroke.last;
  stroke.last = p;
  stroke.across += platform::Length(m - n * platform::Dot(m, n));
  if (!(radius > 0) || !std::isfinite(radius)) return;
  const float step = kDabSpacing * radius;
  const float moved = platform::Length(m);
  int dabs = 0;
  for (; stroke.across > step && dabs < kMaxDabsPerLine; ++dabs) {
    stroke.across -= step;
    WarpDab(kind, moved > 0 ? p - m * (stroke.across / moved) : p, n, radius, brush);
  }
  if (stroke.across > step) stroke.across = 0;
  if (dabs > 0) Rebuild();
}

void QMesh::WarpDab(WarpKind kind, const Vec3& c, const Vec3& n, float radius, const BrushRecord& brush) {
  const float sign = kind == WarpKind::Subtract ? -1.0f : 1.0f;
  for (QMeshVertex& v : tables_.MutableVertices()) {
    Vec3& p = v.position;
    const float d = platform::Length(p - c);
    if (!(d < radius)) continue;
    const float f = BrushFalloff(brush.strength, brush.softness, d / radius);
    switch (kind) {
      case WarpKind::Add:
      case WarpKind::Subtract:
        p += (platform::LengthSquared(n) > 0 ? n : v.normal) * (f * radius * sign / 4);
        break;
      case WarpKind::Flatten:
        p -= n * (f * platform::Dot(p - c, n));
        break;
      case WarpKind::Pinch: {
        const float h = kPinch * f;
        p = p * (1 - h) + (c - n * platform::Dot(c - p, n)) * h;
        break;
      }
    }
  }
}

void QMesh::VertexDistanceShading(int32_t a, VertexDistanceList& distances, const BrushRecord& brush) const {
  const std::vector<QMeshVertex>& vertices = tables_.Vertices();
  distances.owner = this;
  std::vector<VertexDistance>& list = distances.records;
  list.assign(vertices.size(), VertexDistance{});
  for (size_t i = 0; i < vertices.size(); ++i) list[i].position = vertices[i].position;
  // A pick that found no vertex moves nothing.
  if (a < 0 || a >= tables_.VertexCount()) return;
  const Vec3 centre = vertices[static_cast<size_t>(a)].position;
  float farthest = 0;
  for (VertexDistance& record : list) {
    record.weight = platform::Length(record.position - centre);
    farthest = std::max(farthest, record.weight);
  }
  if (farthest < kTiny) return;
  // Vertices too far apart to measure move nothing rather than by weights of no number.
  if (!std::isfinite(farthest)) {
    for (VertexDistance& record : list) record.weight = 0;
    return;
  }
  const float reach = brush.strength;
  for (VertexDistance& record : list) {
    float g = 0;
    if (reach > 0) {
      g = 1 - record.weight / (farthest * reach);
      g = g >= 0 ? std::min(g, 1.0f) : 0.0f;  // a reach too small to divide by leaves no number
      record.weight = BrushFalloff(1.0f, brush.softness, 1 - g);
    } else {
      // A brush of no strength reaches the picked vertex alone.
      g = record.weight == 0 ? 1.0f : 0.0f;
      record.weight = g;
    }
    record.colour = MixColour(g, kNearColour, kFarColour);
  }
}

void QMesh::WidgitTransform(const platform::Matrix& m, std::span<const VertexDistance> list) {
  const bool edgeEnds = selectionMode_ == SelectionMode::Edges;
  if (edgeEnds) EdgesToVertices(CurrentMeshViewOptions().hideInterior);
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  for (size_t i = 0; i < vertices.size() && i < list.size(); ++i) {
    if (edgeEnds && !(vertices[i].flags & vertex_flags::kSelected)) continue;
    const float w = list[i].weight;
    Vec3& p = vertices[i].position;
    const Vec3 moved = TransformPoint(p, m) * w + p * (1 - w);
    if (IsFinite(moved)) p = moved;
  }
  Rebuild();
}
