// Tests of what a render job copies of the scene and the views.
#include "render/raytracer/render_scene.h"

#include <gtest/gtest.h>

#include "platform/math/vector.h"
#include "render/raytracer/image_plane.h"
#include "render/views/view_perspective.h"
#include "tests/render/raytracer/raytrace_scenes.h"
#include "tests/support/empty_view_scene.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/program_fixture.h"

namespace {

class Views : public RaytraceViews {
 public:
  // Both frames come from the held views only while shown is true; clearing it acts as if neither
  // view could supply a frame.
  std::optional<CameraFrame> PerspectiveFrame() const override {
    return shown ? std::optional(FrameOf(perspective)) : std::nullopt;
  }
  std::optional<CameraFrame> CameraViewFrame() const override {
    return shown ? std::optional(FrameOf(camera)) : std::nullopt;
  }
  bool shown = true;
  // Members are built in declaration order, so the textures exist before the scene that takes
  // them, and the scene exists before both views that take it.
  FakeTextureNames textures;
  test_support::EmptyViewScene scene{textures};
  PerspectiveView perspective{scene, view_type::kPerspective};
  CameraView camera{scene, view_type::kCamera};
};

class RenderSceneTest : public test_support::ModelTest {
 protected:
  RenderSceneTest() {
    // The order matters because later steps pick the ground as object 0 and the light square as
    // object 1.
    scene.AddObject(MeshItem(Square(0, 3), "Ground"));
    scene.AddObject(MeshItem(Square(4, 0.25f), "light"));
    scene.AddObject(MeshItem(Sphere({1, 2, 3}, 0.1f, 4, 6), "Focus"));
    scene.SetSelected(scene.AddObject(Ball(0.5f, {0, 1, 0}, "Ball")));
  }
  Views views;
};

TEST_F(RenderSceneTest, LightFocusAndMeshesComeFromTheVisibleObjects) {
  RenderOptions options;
  RenderScene copy = GatherRenderScene(scene, options, views, true);
  // The light square has half-size 0.25 at height 4, so its centre is (0, 4, 0) and each edge
  // spans 0.5.
  EXPECT_EQ(copy.light.centre, (Vec3{0, 4, 0}));
  EXPECT_EQ(copy.light.xEdge, (Vec3{0.5f, 0, 0}));
  EXPECT_EQ(copy.light.zEdge, (Vec3{0, 0, 0.5f}));
  ASSERT_TRUE(copy.focus);
  EXPECT_NEAR(copy.focus->z, 3, 1e-6f);
  // The ground and the ball cast triangles; "LIGHT" and "FOCUS" do not.
  ASSERT_EQ(copy.meshes.size(), 2u);
  // The ground square is two triangles.
  EXPECT_EQ(copy.meshes[0].geometry.GetTriangleCount(), 2);
  EXPECT_FALSE(copy.bakeSurface);
  ASSERT_TRUE(copy.camera);

  // With the last argument false, no meshes are copied, though the light and camera still are.
  EXPECT_TRUE(GatherRenderScene(scene, options, views, false).meshes.empty());
  // A light excluded from raytracing places none: the default light shines.
  scene.GetObject(1)->SetFlag(item_flags::kExcluded, true);
  // Excluding object 1 leaves no light object, so the default centre is used.
  EXPECT_EQ(GatherRenderScene(scene, options, views, false).light.centre, BoxLight::kDefaultCentre);
  views.shown = false;
  EXPECT_FALSE(GatherRenderScene(scene, options, views, false).camera);
}

TEST_F(RenderSceneTest, BakingCopiesTheSelectedGridSurfaceAsItEvaluates) {
  RenderOptions options;
  options.bake = true;
  const RenderScene copy = GatherRenderScene(scene, options, views, false);
  // Even with the views shown, baking gets no camera.
  EXPECT_FALSE(copy.camera);
  ASSERT_TRUE(copy.bakeSurface);
  const SurfaceObject& surface = *scene.GetSelected()->GetMesh();
  // The pairs cover a corner, an inner point, a point just short of the u edge, and the far
  // corner.
  for (const auto& [u, v] :
       {std::pair{0.0f, 0.0f}, std::pair{0.3f, 0.6f}, std::pair{0.99f, 0.5f}, std::pair{1.0f, 1.0f}}) {
    Vec3 point, normal, expectedPoint, expectedNormal;
    ASSERT_TRUE(copy.bakeSurface->Evaluate(u, v, point, normal));
    ASSERT_TRUE(surface.EvaluateAt(u, v, expectedPoint, expectedNormal, false));
    EXPECT_EQ(point, expectedPoint);
    EXPECT_NEAR(platform::Length(normal), 1, 1e-5f);
  }
  // The ground's mesh is no grid: nothing to bake.
  scene.SetSelected(scene.GetObject(0));
  EXPECT_FALSE(GatherRenderScene(scene, options, views, false).bakeSurface);
  scene.Deselect();
  EXPECT_FALSE(GatherRenderScene(scene, options, views, false).bakeSurface);
}

TEST_F(RenderSceneTest, CameraViewFrameLooksFromItsPlacement) {
  RenderOptions options;
  options.renderFromCamera = true;
  const RenderScene copy = GatherRenderScene(scene, options, views, false);
  ASSERT_TRUE(copy.camera);
  const CameraView::Placement place = views.camera.Place();
  const ImagePlane plane = ImagePlane::FromView(copy.camera->view, copy.camera->p).value();
  EXPECT_NEAR(plane.eye.z, place.eye.z, 1e-4f);
  // p is the reciprocal of the tangent of half the field of view, so a 90-degree view gives p = 1.
  EXPECT_NEAR(copy.camera->p, 1 / std::tan(place.fieldOfView / 2), 1e-3f);
  // Looking at the look-at point through the middle of the plane.
  const Vec3 middle = platform::Normalize(plane.Through(0.5f, 0.5f));
  const Vec3 ahead = platform::Normalize(place.lookAt - place.eye);
  // A dot product of 1 between unit vectors means the ray through the plane's middle points
  // straight at the look-at point.
  EXPECT_NEAR(platform::Dot(middle, ahead), 1, 1e-5f);
}

}  // namespace
