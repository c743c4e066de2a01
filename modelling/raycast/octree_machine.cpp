// The raytracer's ray-cast scene.
#include "modelling/raycast/octree_machine.h"

#include <algorithm>
#include <cctype>

#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/raycast/mesh_feeders.h"
#include "modelling/surfaces/scene_object.h"
#include "modelling/surfaces/surface_object.h"

namespace {

// Only the name is upper-cased, which matches because the helper names are upper case. The lengths
// must also match, so "LIGHT2" is not a helper.
bool IsHelperName(std::string_view name) {
  return std::ranges::any_of(OctreeMachine::kHelperNames, [name](std::string_view helper) {
    return std::ranges::equal(name, helper, [](unsigned char a, unsigned char b) { return std::toupper(a) == b; });
  });
}

}  // namespace

bool OctreeMachine::CastsTriangles(const EditItem& item, const SceneItems& scene) {
  return !IsHelperName(item.GetName()) && item.HasSurface() && !item.TestFlag(item_flags::kExcluded) &&
         scene.IsLayerVisible(item);
}

void OctreeMachine::Build(const SceneItems& scene) {
  std::vector<SurfaceObject*> meshes;
  size_t triangles = 0, vertices = 0;
  // The first pass collects the meshes and their totals so the tree reserves space once. The
  // second pass appends them.
  for (EditItem* item : objects_) {
    SurfaceObject* mesh = CastsTriangles(*item, scene) ? item->GetMesh() : nullptr;
    if (!mesh) continue;
    meshes.push_back(mesh);
    triangles += static_cast<size_t>(mesh->Geometry().GetTriangleCount());
    vertices += static_cast<size_t>(mesh->Geometry().GetVertexCount());
  }
  tree_.ReserveMore(triangles, vertices);
  for (const SurfaceObject* mesh : meshes)
    AppendMesh(mesh->Geometry(), (mesh->GetRenderFlags() & RenderFlag::DoubleSided) != 0);
  objects_.clear();
  BuildTree();
}

// The global qualifier reaches the free function in mesh_feeders rather than this member of the
// same name.
void OctreeMachine::AppendMesh(const GeometryBuffer& mesh, bool doubleSided) {
  ::AppendMesh(tree_, mesh, doubleSided);
  // The box grows over every vertex of the mesh, including the vertices of faces that were
  // skipped.
  mesh.ExtendBox(box_);
}
