// What a render job needs of the scene and the views, copied on the main thread before the job starts, so the
// job's thread never reads the live scene.
#pragma once

#include <optional>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/math/types.h"
#include "render/raytracer/bake_surface.h"
#include "render/raytracer/box_light.h"
#include "render/raytracer/raytrace_views.h"
#include "render/raytracer/render_options.h"

struct MeshCopy {
  GeometryBuffer geometry;
  bool doubleSided = false;
};

struct RenderScene {
  // The meshes of the objects that cast triangles; gathered only when the ray-cast scene is to be built.
  std::vector<MeshCopy> meshes;
  // From the first visible object named "LIGHT"; the default light without one.
  BoxLight light = BoxLight::Default();
  // The centre of the first visible object named "FOCUS".
  std::optional<Vec3> focus;
  // The perspective view's camera, or the camera view's with "Render from CAMERA to LOOKAT"; none without
  // the view.
  std::optional<CameraFrame> camera;
  // The selected object's surface when baking; none without a selected grid surface.
  std::optional<BakeSurface> bakeSurface;
};

// Named objects are compared without regard to case. The camera is taken only when not baking, the surface
// only when baking.
RenderScene GatherRenderScene(SceneItems& scene, const RenderOptions& options, const RaytraceViews& views,
                              bool collectMeshes);
