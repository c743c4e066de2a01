// Render meshes into ray-cast triangles, and the farthest hit of a ray on one mesh (object projection).
#pragma once

#include <array>
#include <optional>
#include <span>

#include "modelling/raycast/triangle_octree.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/geometry/ray.h"

// The three corners of a face; none when an index lies outside the vertices or a position is not finite,
// so no such face ever reaches a ray-cast scene.
std::optional<std::array<const GeometryVertex*, 3>> FaceCorners(std::span<const GeometryVertex> vertices,
                                                                const GeometryTriangle& face);

// Appends the mesh's usable faces as octree records over copies of its vertices' positions, normals and
// paint-map coordinates. Answers the number of records appended.
int AppendMesh(TriangleOctree& tree, const GeometryBuffer& mesh, bool doubleSided);

// The largest ray parameter above 0 at which the ray meets a face of the mesh, from either side; false when
// it meets none.
bool FarthestHit(const GeometryBuffer& mesh, const Ray& ray, float& t);
