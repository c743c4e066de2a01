// The raytracer's ray-cast scene: the visible objects' triangles in one octree, kept between renders.
#pragma once

#include <array>
#include <string_view>

#include "modelling/raycast/ray_cell.h"
#include "modelling/raycast/triangle_octree.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/geometry/bounding_box.h"

class EditItem;
class SceneItems;

class OctreeMachine : public RayCell {
 public:
  // Objects of these names (in any case) place the light and the camera; they cast no triangles.
  static constexpr std::array<std::string_view, 5> kHelperNames = {"LIGHT", "CAMERA", "LOOKAT", "FOV", "FOCUS"};

  // Copies the meshes of the offered objects that cast triangles (see CastsTriangles), a mesh double-sided
  // when its object's render flags say so, and builds the octree. The offered objects are then forgotten.
  void Build(const SceneItems& scene);
  // Not a helper, has a surface, not excluded from raytracing (item_flags::kExcluded), on a visible layer.
  static bool CastsTriangles(const EditItem& item, const SceneItems& scene);

  // Appends the mesh's faces and grows the machine's box by its vertices.
  void AppendMesh(const GeometryBuffer& mesh, bool doubleSided);
  // Sorts the appended triangles into the octree; the raytracer appends copies first and sorts them on its
  // own thread.
  void BuildTree() { tree_.Build(); }

  bool RayQuery(const QueryRay& ray, RayHit* hit) override { return tree_.RayQuery(ray, hit); }
  bool LinearQuery(const QueryRay& ray, RayHit* hit) override { return tree_.LinearQuery(ray, hit); }

  const TriangleOctree& GetTree() const { return tree_; }
  // The box of every appended vertex.
  const BoundingBox& GetBoundingBox() const { return box_; }

 private:
  TriangleOctree tree_;
  BoundingBox box_{{1e14f, 1e14f, 1e14f}, {-1e14f, -1e14f, -1e14f}};
};
