// Render meshes into ray-cast triangles.
#include "modelling/raycast/mesh_feeders.h"

#include <cmath>

#include "modelling/raycast/ray_counters.h"

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The corners are checked in order, and the first bad index or non-finite position answers none.
// The pointers point into vertices and are valid only while that storage lives.
std::optional<std::array<const GeometryVertex*, 3>> FaceCorners(std::span<const GeometryVertex> vertices,
                                                                const GeometryTriangle& face) {
  std::array<const GeometryVertex*, 3> corners{};
  for (int k = 0; k < 3; ++k) {
    const int32_t index = face.index[k];
    if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return std::nullopt;
    corners[static_cast<size_t>(k)] = &vertices[static_cast<size_t>(index)];
    if (!Finite(corners[static_cast<size_t>(k)]->position)) return std::nullopt;
  }
  return corners;
}

int AppendMesh(TriangleOctree& tree, const GeometryBuffer& mesh, bool doubleSided) {
  const auto vertices = mesh.Vertices();
  uint32_t base = 0;
  // Every vertex is added, including those of faces skipped later, because face indices are offset
  // by base, the first vertex's index. This requires vertex k to land at base + k. An empty mesh
  // leaves base at 0 and appends nothing.
  for (size_t i = 0; i < vertices.size(); ++i) {
    const uint32_t index = tree.AddShadingVertex({vertices[i].normal, vertices[i].u2, vertices[i].v2});
    if (i == 0) base = index;
  }
  int appended = 0;
  for (const GeometryTriangle& face : mesh.Triangles()) {
    const auto corners = FaceCorners(vertices, face);
    if (!corners) continue;
    const auto& [a, b, c] = *corners;
    tree.AddTriangle(a->position, b->position, c->position,
                     {base + static_cast<uint32_t>(face.index[0]), base + static_cast<uint32_t>(face.index[1]),
                      base + static_cast<uint32_t>(face.index[2])},
                     doubleSided);
    ++appended;
  }
  return appended;
}

bool FarthestHit(const GeometryBuffer& mesh, const Ray& ray, float& t) {
  bool found = false;
  float best = 0, hit = 0;
  for (const GeometryTriangle& face : mesh.Triangles()) {
    const auto corners = FaceCorners(mesh.Vertices(), face);
    if (!corners) continue;
    const auto& [a, b, c] = *corners;
    ++g_rayCounters.intersectionTests;
    // Because best starts at 0, only hits above 0 count, and an equal hit keeps the earlier face.
    // t is left untouched when nothing is found.
    if (!IntersectTwoSided(a->position, b->position - a->position, c->position - a->position, ray.origin, ray.direction,
                           hit) ||
        !(hit > best))
      continue;
    best = hit;
    found = true;
  }
  if (found) t = best;
  return found;
}
