// Copies of the scene for a render job.
#include "render/raytracer/render_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "modelling/objects/edit_item.h"
#include "modelling/raycast/octree_machine.h"
#include "modelling/surfaces/scene_object.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/math/matrix.h"

namespace {

bool SameName(std::string_view name, std::string_view wanted) {
  // Only `name` is upper-cased, so `wanted` must be upper case; the lengths must match as well, so
  // "Light" matches "LIGHT" but "LIGHTS" does not.
  return std::ranges::equal(name, wanted, [](unsigned char a, unsigned char b) { return std::toupper(a) == b; });
}

// The first object the scene's visible walk gives whose name matches.
EditItem* FirstVisibleNamed(SceneItems& scene, std::string_view name) {
  // Restarting the walk makes every search begin from the first visible object.
  scene.BeginObjectIteration();
  while (EditItem* item = scene.NextVisibleObject())
    if (SameName(item->GetName(), name)) return item;
  return nullptr;
}

}  // namespace

RenderScene GatherRenderScene(SceneItems& scene, const RenderOptions& options, const RaytraceViews& views,
                              bool collectMeshes) {
  RenderScene copy;
  // Meshes are copied only when the job will build a machine; otherwise it uses the kept one.
  if (collectMeshes) {
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
      EditItem& item = *scene.GetObject(i);
      // Objects that cast no triangles, or have no mesh, are left out.
      if (!OctreeMachine::CastsTriangles(item, scene)) continue;
      if (const SurfaceObject* mesh = item.GetMesh())
        copy.meshes.push_back({mesh->Geometry(), (mesh->GetRenderFlags() & RenderFlag::DoubleSided) != 0});
    }
  }
  // The light sits at its object's box centre with the box's extent: bounds (0,0,0) to (2,2,2)
  // give centre (1,1,1) and size (2,2,2).
  if (const EditItem* light = FirstVisibleNamed(scene, "LIGHT"))
    copy.light =
        BoxLight::Place((light->BoundsMin() + light->BoundsMax()) * 0.5f, light->BoundsMax() - light->BoundsMin());
  if (const EditItem* focus = FirstVisibleNamed(scene, "FOCUS"))
    copy.focus = (focus->BoundsMin() + focus->BoundsMax()) * 0.5f;
  // Baking wins over "Render from CAMERA", and leaves the camera empty.
  if (options.bake) {
    // Without a selected object that has a mesh, bakeSurface stays empty and Bake renders nothing.
    if (EditItem* selected = scene.GetSelected(); selected && selected->GetMesh())
      copy.bakeSurface = BakeSurface::Copy(*selected->GetMesh());
  } else if (options.renderFromCamera) {
    copy.camera = views.CameraViewFrame();
  } else {
    copy.camera = views.PerspectiveFrame();
  }
  return copy;
}
