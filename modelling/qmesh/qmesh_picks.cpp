// Quad-mesh picks: the item pick by its nearest vertex, vertex and edge picks near a ray, the scene pick
// and the projection onto the work plane.
#include <cmath>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/ray.h"
#include "platform/geometry/vec3_helpers.h"
#include "platform/math/vector.h"

namespace {

using platform::Dot;

// Squared distance of p from the line through `origin` along the unit direction d.
float SquaredDistanceFromLine(const Vec3& p, const Vec3& origin, const Vec3& d) {
  const Vec3 w = p - origin;
  const float along = Dot(w, d);
  // The clamp at 0 absorbs rounding that could leave the squared distance slightly negative for
  // points on the line.
  return std::max(Dot(w, w) - along * along, 0.0f);
}

}  // namespace

PickHit QMesh::IntersectRay(const Ray& ray) const {
  // A hidden layer or a zero-length direction gives a default PickHit.
  if (!CurrentScene().IsLayerVisible(*this) || platform::LengthSquared(ray.direction) == 0) return {};
  const Vec3 d = platform::Normalize(ray.direction);
  PickHit best;
  for (const QMeshVertex& v : tables_.Vertices()) {
    const Vec3 w = v.position - ray.origin;
    const float along = Dot(w, d);
    // Each vertex is measured from the infinite line, behind the origin too. The nearest wins and
    // keeps its distance along the ray.
    const float distance = platform::Length(w - d * along);
    if (distance < best.distance) best = {distance, along};
  }
  return best;
}

int32_t QMesh::PickVertex(const Ray& ray, const MeshViewOptions& options) {
  GeometryHit hit;
  // When the ray hits this mesh's own surface, the vertex nearest the hit point is chosen, with no
  // test of normals or interior bits.
  if (Surface().Geometry().IntersectRay(ray, hit) && hit.distance < kNoHit) {
    int32_t nearest = -1;
    float best = kNoHit;
    for (int32_t i = 0; i < tables_.VertexCount(); ++i) {
      const Vec3 w = tables_.Vertices()[static_cast<size_t>(i)].position - hit.point;
      if (const float squared = Dot(w, w); squared < best) {
        best = squared;
        nearest = i;
      }
    }
    return nearest;
  }
  // rayOrigin_ is stored only on this path. The later ray picks and the work-plane projection
  // measure from it.
  rayOrigin_ = ray.origin;
  return PickVertexNearRay(ray.origin + ray.direction, options);
}

int32_t QMesh::PickVertexNearRay(const Vec3& q, const MeshViewOptions& options) {
  // A point at the ray origin gives no direction, so nothing is picked.
  if (platform::LengthSquared(q - rayOrigin_) == 0) return -1;
  if (options.hideInterior) tables_.UpdateTopology();
  const Vec3 d = platform::Normalize(q - rayOrigin_);
  int32_t picked = -1;
  float best = kNoHit;
  for (int32_t i = 0; i < tables_.VertexCount(); ++i) {
    const QMeshVertex& v = tables_.Vertices()[static_cast<size_t>(i)];
    // Unless fastEdit is set, vertices whose normal does not face back towards the origin (dot
    // with d at 0 or above) are skipped.
    if (!options.fastEdit && Dot(v.normal, d) >= 0) continue;
    if (options.hideInterior && (v.flags & vertex_flags::kInterior)) continue;
    if (const float squared = SquaredDistanceFromLine(v.position, rayOrigin_, d); squared < best) {
      best = squared;
      picked = i;
    }
  }
  return picked;
}

int32_t QMesh::PickEdgeNearRay(const Vec3& q, const MeshViewOptions& options) {
  if (platform::LengthSquared(q - rayOrigin_) == 0) return -1;
  if (options.hideInterior) tables_.UpdateTopology();
  const Vec3 d = platform::Normalize(q - rayOrigin_);
  int32_t picked = -1;
  float best = kNoHit;
  for (int32_t i = 0; i < tables_.EdgeCount(); ++i) {
    const QMeshEdge& e = tables_.Edges()[static_cast<size_t>(i)];
    const QMeshVertex& a = tables_.Vertices()[static_cast<size_t>(e.lower)];
    const QMeshVertex& b = tables_.Vertices()[static_cast<size_t>(e.higher)];
    // Both ends must face the origin for the edge to be considered.
    if (!options.fastEdit && (Dot(a.normal, d) >= 0 || Dot(b.normal, d) >= 0)) continue;
    if (options.hideInterior && (e.flags & edge_flags::kInterior)) continue;
    // Edges are ranked by their midpoint's distance from the line, not by their nearest point.
    const Vec3 middle = (a.position + b.position) * 0.5f;
    if (const float squared = SquaredDistanceFromLine(middle, rayOrigin_, d); squared < best) {
      best = squared;
      picked = i;
    }
  }
  return picked;
}

bool QMesh::PickScene(const Ray& ray, Vec3& hit) const {
  SceneItems& scene = CurrentScene();
  float best = kNoHit;
  bool found = false;
  scene.BeginObjectIteration();
  while (EditItem* item = scene.NextSelectionObject()) {
    // The mesh itself and items without a surface are skipped. Of the rest, the hit with the
    // smallest distance wins.
    if (item == this || !item->HasSurface()) continue;
    const SurfaceObject* surface = item->GetMesh();
    Vec3 point;
    float distance = 0;
    if (surface && surface->PickPoint(ray, point, distance) && distance < best) {
      best = distance;
      hit = point;
      found = true;
    }
  }
  return found;
}

Vec3 QMesh::ProjectOntoWorkPlane(const Vec3& p) const {
  // The plane passes through workPlanePoint_, square to the line from the origin. For example,
  // with the origin at 0, plane point (0,0,5) and p = (1,0,2): s = 25/10 = 2.5, giving (2.5,0,5).
  const Vec3 facing = workPlanePoint_ - rayOrigin_;
  const float denominator = Dot(facing, p - rayOrigin_);
  // Along the plane there is no crossing; a plane behind the eye (or at it) would mirror the point.
  if (std::fabs(denominator) < kParallelTolerance) return p;
  const float s = Dot(facing, facing) / denominator;
  if (s <= 0) return p;
  return rayOrigin_ + (p - rayOrigin_) * s;
}
