// The 3D views on the recording device: cameras and published axes per kind, verbs, viewport geometry,
// the render road's clears and stencil bracket, the scene's passes and the camera view's markers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/activity_options.h"
#include "draw/view_axes.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/math/matrix.h"
#include "platform/math/plane.h"
#include "platform/math/vector.h"
#include "render/elements/gui_frame.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"
#include "render/views/view_scene.h"
#include "tests/support/fake_texture_names.h"

using namespace platform;

namespace {

// Checks each component separately against the same tolerance.
void ExpectVecNear(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Records what the views ask of the scene.
class RecordingScene : public ViewScene {
 public:
  void DrawObjects(Device&, int pass, bool selectedOnly) override { passes.emplace_back(pass, selectedOnly); }
  bool BackgroundOverlay() const override { return overlay; }
  std::optional<Vec3> NamedObjectCentre(std::string_view name) const override {
    auto it = markers.find(std::string(name));
    if (it == markers.end()) return std::nullopt;
    return it->second;
  }
  const GeometryBuffer* SelectedSurface() const override { return selected; }
  TextureNames& Textures() override { return textures; }

  FakeTextureNames textures;
  const GeometryBuffer* selected = nullptr;
  std::vector<std::pair<int, bool>> passes;
  std::map<std::string, Vec3> markers;
  bool overlay = false;
};

class ViewTest : public ::testing::Test {
 protected:
  // The layout and the device are both 400 by 300. Globals are reset so each test starts from a
  // default redraw state, GUI frame and activity options.
  void SetUp() override {
    g_screenLayout.viewArea = {0, 0, 400, 300};
    g_screenLayout.backBufferWidth = 400;
    g_screenLayout.backBufferHeight = 300;
    g_guiFrame = {};
    g_redraw = {};
    g_activityOptions = {};
  }
  void TearDown() override {
    g_redraw = {};
    g_activityOptions = {};
  }

  // Builds a view that covers the whole view area and sets its type, since construction alone
  // leaves the fractions unset.
  template <typename V>
  std::unique_ptr<V> Make(int type) {
    auto view = std::make_unique<V>(scene, type);
    view->SetFractions(0, 0, 1, 1);
    view->SetViewType(type);
    return view;
  }

  RecordingScene scene;
  RefPtr<RecordingDevice> device = CreateRecordingDevice({400, 300});
};

TEST_F(ViewTest, EachKindPublishesItsAxes) {
  struct Case {
    int type;
    const char* name;
    Vec3 direction, up;
  };
  const Case cases[] = {
      {view_type::kPerspective, "Perspective", {0, 0, 1}, {0, 1, 0}},
      {view_type::kFront, "Front", {0, 0, 1}, {0, 1, 0}},
      {view_type::kBack, "Back", {0, 0, -1}, {0, 1, 0}},
      {view_type::kLeft, "Left", {-1, 0, 0}, {0, 1, 0}},
      {view_type::kRight, "Right", {1, 0, 0}, {0, 1, 0}},
      {view_type::kTop, "Top", {0, -1, 0}, {0, 0, 1}},
      {view_type::kBottom, "Bottom", {0, 1, 0}, {0, 0, -1}},
  };
  // Set to -1 so the check below can tell whether SetupCamera changed it; the value is restored to
  // 0 afterwards.
  g_currentViewIndex = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<View3D> view;
    if (c.type == view_type::kPerspective)
      view = Make<PerspectiveView>(c.type);
    else
      view = Make<OrthoView>(c.type);
    EXPECT_EQ(view->ViewName(), c.name);
    view->SetupCamera(*device);
    ExpectVecNear(g_viewAxes.direction, c.direction);
    ExpectVecNear(view->ViewDirection(), c.direction);
    ExpectVecNear(g_viewAxes.up, c.up);
    // right must be the normalised cross product of direction and up for every kind.
    ExpectVecNear(g_viewAxes.right, Normalize(Cross(c.direction, c.up)));
    EXPECT_EQ(g_currentViewIndex, -1) << "drawing a view does not make it the one under the mouse";
    // The device's view transform must be exactly the camera's view matrix.
    EXPECT_EQ(device->CurrentState().Transform(TransformKind::View), view->Camera().View());
  }
  g_currentViewIndex = 0;
}

TEST_F(ViewTest, OrthoViewIgnoresOtherTypes) {
  auto view = Make<OrthoView>(view_type::kTop);
  // Type 9 is not an ortho kind, so the name and the fixed camera distance stay unchanged.
  view->SetViewType(9);
  EXPECT_EQ(view->ViewName(), "Top");
  EXPECT_FLOAT_EQ(view->Camera().distance, OrthoView::kDistance);
}

TEST_F(ViewTest, OrbitIsAbsoluteAndMakesTheViewActive) {
  auto view = Make<PerspectiveView>(0);
  view->HandleCommand("Orbit", "0.5,1.25");
  const Vec3 eye = view->Camera().Eye();
  // Repeating the same orbit leaves the eye where it was, because the values set the pitch and yaw
  // outright rather than adding to them.
  view->HandleCommand("Orbit", "0.5,1.25");
  ExpectVecNear(view->Camera().Eye(), eye);
  EXPECT_FLOAT_EQ(view->Camera().pitch, 0.5f);
  EXPECT_FLOAT_EQ(view->Camera().yaw, 1.25f);
  EXPECT_EQ(g_redraw.singleView, view->Number());
  EXPECT_TRUE(g_redraw.requested & redraw::kViews);
}

TEST_F(ViewTest, PanMovesTheTarget) {
  auto view = Make<OrthoView>(view_type::kFront);
  view->HandleCommand("Pan", "1.5,-2,3");
  // Pan sets the camera target to the given point, and LookAt follows it.
  ExpectVecNear(view->Camera().target, {1.5f, -2, 3});
  ExpectVecNear(view->Camera().LookAt(), {1.5f, -2, 3});
}

TEST_F(ViewTest, ZoomKeepsThePointUnderTheCursor) {
  for (int type : {int(view_type::kPerspective), int(view_type::kFront), int(view_type::kTop)}) {
    SCOPED_TRACE(type);
    std::unique_ptr<View3D> view;
    if (type == view_type::kPerspective)
      view = Make<PerspectiveView>(type);
    else
      view = Make<OrthoView>(type);
    view->HandleCommand(
        "Orbit", type == view_type::kPerspective ? "0.3,0.4" : (type == view_type::kTop ? "1.5707964,0" : "0,0"));
    Vec3 before, after;
    // The plane point under pixel (300, 80) must match before and after the zoom. The tolerance
    // scales with its distance from the origin: a point 50 units out is allowed 0.05.
    ASSERT_TRUE(view->Camera().ScreenToPlanePoint(300, 80, before));
    view->HandleCommand("Zoom", "0.4,300,80");
    EXPECT_FLOAT_EQ(view->Camera().zoom, 0.4f);
    ASSERT_TRUE(view->Camera().ScreenToPlanePoint(300, 80, after));
    ExpectVecNear(after, before, 1e-3f * std::max(1.0f, Length(before)));
  }
}

TEST_F(ViewTest, ZoomNeverReachesZeroOrBelow) {
  auto view = Make<PerspectiveView>(0);
  // The last line has no cursor position. In every case the zoom must stay at or above kMinZoom
  // and the eye must stay finite.
  for (const char* line : {"0,10,10", "-3,10,10", "nan,5,5", "-0.0001"}) {
    view->HandleCommand("Zoom", line);
    EXPECT_GE(view->Camera().zoom, View3D::kMinZoom) << line;
    EXPECT_TRUE(std::isfinite(view->Camera().Eye().x)) << line;
  }
}

TEST_F(ViewTest, ResetViewRestoresTheStartCamera) {
  for (int type :
       {int(view_type::kPerspective), int(view_type::kBack), int(view_type::kRight), int(view_type::kBottom)}) {
    SCOPED_TRACE(type);
    std::unique_ptr<View3D> view;
    if (type == view_type::kPerspective)
      view = Make<PerspectiveView>(type);
    else
      view = Make<OrthoView>(type);
    // SetupCamera runs before the eye is read, both before the changes and after the reset.
    view->SetupCamera(*device);
    const Vec3 eye = view->Camera().Eye();
    view->HandleCommand("Orbit", "0.2,0.7");
    view->HandleCommand("Pan", "4,5,6");
    view->HandleCommand("Zoom", "3,100,100");
    view->HandleCommand("Reset", "View");
    view->SetupCamera(*device);
    ExpectVecNear(view->Camera().Eye(), eye, 1e-2f);
    EXPECT_FLOAT_EQ(view->Camera().zoom, 1.0f);
    EXPECT_EQ(view->GetViewType(), type);
  }
}

TEST_F(ViewTest, ViewportAndHitTestUseTheInsetRectangle) {
  g_screenLayout.viewArea = {10, 20, 810, 620};
  PerspectiveView view(scene, 0);
  view.SetFractions(0.33333334f, 0.5f, 0.6666667f, 1.0f);
  const Rect r = view.GetViewportRect();
  // The 800 by 600 area starting at (10, 20) gives left = 10 + 266.67, truncated to 276; top = 20
  // + 300 = 320; right = 543; bottom = 620.
  EXPECT_EQ(r, (Rect{int32_t(10 + 800 * 0.33333334f), 320, int32_t(10 + 800 * 0.6666667f), 620}));
  struct Case {
    Point p;
    bool inside;
  };
  // Only left + 1..right - 2 and top + 1..bottom - 2 count as inside, so the one-pixel border and
  // the edge pixel are excluded.
  for (Case c :
       {Case{{r.left + 1, r.top + 1}, true}, Case{{r.left, r.top + 5}, false}, Case{{r.right - 1, r.top + 5}, false},
        Case{{r.right - 2, r.bottom - 2}, true}, Case{{r.left + 5, r.bottom - 1}, false}}) {
    EXPECT_EQ(view.HitTest(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  InputListener* listener = nullptr;
  // A press inside the view hands it the view's drag listener.
  ASSERT_TRUE(view.DispatchMouse({r.left + 5, r.top + 5}, listener));
  EXPECT_EQ(listener, static_cast<InputListener*>(view.GetDragListener()));
}

TEST_F(ViewTest, FullRedrawClearsDrawsAndClosesTheStencilBracket) {
  auto view = Make<PerspectiveView>(0);
  g_redraw.frame = redraw::kViews;
  view->Render(*device);
  const auto& clears = device->Clears();
  // A full redraw makes three clears: the border at depth 0, the interior with stencil set to 1,
  // and finally the stencil cleared back to 0.
  ASSERT_EQ(clears.size(), 3u);
  EXPECT_EQ(clears[0].rects.size(), 4u) << "the one-pixel border";
  EXPECT_EQ(clears[0].flags, ClearFlag::Target | ClearFlag::ZBuffer);
  EXPECT_EQ(clears[0].z, 0.0f);
  EXPECT_EQ(clears[1].rects, (std::vector<Rect>{{1, 1, 399, 299}}));
  EXPECT_EQ(clears[1].flags, ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil);
  EXPECT_EQ(clears[1].stencil, 1u);
  EXPECT_EQ(clears[2].flags, ClearFlag::Stencil);
  EXPECT_EQ(clears[2].stencil, 0u);
  ASSERT_FALSE(device->Draws().empty());
  // The first draw, the grid, is stencil-tested against 1, so it only reaches the cleared
  // interior. Stencil testing is off again after Render.
  const DeviceState& grid = device->StateAt(0);
  EXPECT_TRUE(grid.On(RenderState::StencilEnable));
  EXPECT_EQ(grid.Get(RenderState::StencilFunc), uint32_t(Cmp::Equal));
  EXPECT_EQ(grid.Get(RenderState::StencilRef), 1u);
  EXPECT_FALSE(device->CurrentState().On(RenderState::StencilEnable));
  EXPECT_EQ(device->CurrentState().Get(RenderState::StencilFunc), uint32_t(Cmp::Always));
  // All objects are drawn in passes 0 to 2, then the selected objects again in passes 0 to 2.
  EXPECT_EQ(scene.passes,
            (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}}));
}

TEST_F(ViewTest, QuickRedrawKeepsColourAndDrawsOnlyTheOverlay) {
  auto view = Make<OrthoView>(view_type::kFront);
  g_redraw.frame = redraw::kScene;
  g_activityOptions.drawing[drawing_option::kFastEdit] = true;
  view->Render(*device);
  ASSERT_EQ(device->Clears().size(), 3u);
  // The fast-edit scene redraw keeps the target's colour, draws nothing itself and only repeats
  // the selected-only passes.
  EXPECT_EQ(device->Clears()[1].flags, ClearFlag::ZBuffer | ClearFlag::Stencil);
  EXPECT_TRUE(device->Draws().empty()) << "no grid, no content";
  EXPECT_EQ(scene.passes, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
}

TEST_F(ViewTest, WhoDrawsInAFrame) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool otherActive;
    bool pending;
    bool drawn;
  };
  const Case cases[] = {
      {"nothing asked", 0, false, false, false},
      {"panels only", redraw::kPanels, false, false, false},
      {"scene, no active view", redraw::kScene, false, false, true},
      {"another view is active", redraw::kScene, true, false, false},
      {"another view is active, views pending: the perspective view always redraws", redraw::kScene, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = Make<PerspectiveView>(0);
    OrthoView other(scene, 2);
    g_guiFrame = {};
    g_redraw.frame = c.flags;
    // Another view's number makes the redraw a single-view one for that view. kNoView leaves no
    // view active.
    g_redraw.singleView = c.otherActive ? other.Number() : RedrawState::kNoView;
    g_guiFrame.viewsPending = c.pending;
    device->ClearRecord();
    view->Render(*device);
    EXPECT_EQ(!device->Clears().empty(), c.drawn);
  }
}

TEST_F(ViewTest, RedrawAllViewsMarksViewsPending) {
  auto view = Make<OrthoView>(view_type::kFront);
  // Render turns redrawAllViews into a pending count of 1, unless a script is playing.
  g_guiFrame.redrawAllViews = true;
  view->Render(*device);
  EXPECT_EQ(g_guiFrame.viewsPending, 1);
  g_guiFrame = {};
  g_guiFrame.redrawAllViews = true;
  g_guiFrame.scriptPlaying = true;
  view->Render(*device);
  EXPECT_EQ(g_guiFrame.viewsPending, 0) << "not while a script plays";
}

TEST_F(ViewTest, ClipPlanesKeepTheViewsInside) {
  auto view = Make<PerspectiveView>(0);
  view->HandleCommand("Orbit", "0.3,0.6");
  view->SetupCamera(*device);
  view->SetClipPlanes(*device);
  // 15 sets the four low bits, one for each of the four planes checked below.
  EXPECT_EQ(device->CurrentState().Get(RenderState::ClipPlaneEnable), 15u);
  const Vec3 centre = view->Camera().LookAt();
  Ray ray = *view->Camera().ScreenToRay(-200, 150);  // well left of the view
  // A point 20 units down the ray through pixel (-200, 150), which lies outside the view.
  const Vec3 outside = ray.origin + Normalize(ray.direction) * 20.0f;
  int outsideCount = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const Plane& p = device->CurrentState().clipPlanes[i];
    // The view's centre lies on the positive side of every plane, while the outside point crosses
    // exactly one.
    EXPECT_GT(PlaneDotCoord(p, centre), 0) << i;
    outsideCount += PlaneDotCoord(p, outside) < 0;
  }
  EXPECT_EQ(outsideCount, 1);
}

TEST_F(ViewTest, CameraViewFollowsTheMarkers) {
  struct Case {
    const char* name;
    std::map<std::string, Vec3> markers;
    Vec3 eye, lookAt, up;
  };
  const Case cases[] = {
      {"no markers", {}, {0, 0, -20}, {0, 0, 1}, {0, 1, 0}},
      {"camera and target", {{"CAMERA", {5, 0, 0}}, {"LOOKAT", {0, 0, 0}}}, {5, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"target on the camera falls back",
       {{"CAMERA", {1, 2, 3}}, {"LOOKAT", {1, 2, 3}}},
       {0, 0, -20},
       {0, 0, 1},
       {0, 1, 0}},
      // A plan view takes the Top view's up, and a view from below the Bottom view's.
      {"straight down", {{"CAMERA", {1, 10, 2}}, {"LOOKAT", {1, 0, 2}}}, {1, 10, 2}, {1, 0, 2}, {0, 0, 1}},
      {"straight up", {{"CAMERA", {0, -4, 0}}, {"LOOKAT", {0, 6, 0}}}, {0, -4, 0}, {0, 6, 0}, {0, 0, -1}},
      {"all but straight down",
       {{"CAMERA", {0, 10, -0.1f}}, {"LOOKAT", {0, 0, 0}}},
       {0, 10, -0.1f},
       {0, 0, 0},
       Normalize(Vec3{0, 0.01f, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.markers = c.markers;
    auto view = Make<CameraView>(view_type::kCamera);
    view->SetupCamera(*device);
    ExpectVecNear(g_viewAxes.direction, Normalize(c.lookAt - c.eye));
    ExpectVecNear(g_viewAxes.up, c.up, 1e-3f);
    const Matrix& v = device->CurrentState().Transform(TransformKind::View);
    // The view matrix must take the eye to the origin and the target onto +z at its true distance,
    // and it must be invertible.
    ExpectVecNear(TransformCoord(c.eye, v), {0, 0, 0}, 1e-3f);
    ExpectVecNear(TransformCoord(c.lookAt, v), {0, 0, Length(c.lookAt - c.eye)}, 1e-3f);
    EXPECT_TRUE(MatrixInverse(v).has_value());
  }
}

TEST_F(ViewTest, CameraViewFieldOfViewIsTwiceTheAngleToTheFovMarker) {
  scene.markers = {{"CAMERA", {0, 0, -10}}, {"LOOKAT", {0, 0, 0}}, {"FOV", {0, 10, 0}}};
  auto view = Make<CameraView>(view_type::kCamera);
  // With the camera 10 units from the target, a marker 10 up gives a half-angle of atan(10 / 10),
  // so the field of view is 2 * atan(1). A marker 5 up gives 2 * atan(0.5). Place() rereads the
  // markers on each call.
  EXPECT_NEAR(view->Place().fieldOfView, 2 * std::atan(1.0f), 1e-5f);
  scene.markers["FOV"] = {0, 5, 0};
  EXPECT_NEAR(view->Place().fieldOfView, 2 * std::atan(0.5f), 1e-5f);
  scene.markers["FOV"] = {0, 0, -30};
  EXPECT_LT(view->Place().fieldOfView, std::numbers::pi_v<float>)
      << "straight behind the camera stays below a half turn";
  scene.markers["FOV"] = {0, 0, -10};
  // A marker on the camera falls back to ViewCamera::FieldOfView(1, 20).
  EXPECT_FLOAT_EQ(view->Place().fieldOfView, ViewCamera::FieldOfView(1.0f, 20.0f))
      << "a marker on the camera is ignored";
}

TEST_F(ViewTest, BackgroundClearAndBaseVerbs) {
  auto view = Make<OrthoView>(view_type::kLeft);
  view->SetBackgroundTexture(3);
  // Clear leaves the view with no background texture, -1.
  view->HandleCommand("Background", "Clear");
  EXPECT_EQ(view->BackgroundTexture(), -1);
  const Vec3 eye = view->Camera().Eye();
  // START, an unknown verb and END leave the camera untouched.
  view->HandleCommand("START", "Orbit");
  view->HandleCommand("Unknown", "1,2");
  view->HandleCommand("END", "Orbit");
  ExpectVecNear(view->Camera().Eye(), eye);
  EXPECT_EQ(view->GetName(), "");
  EXPECT_EQ(view->GetCursorKind(), 3);
}

// Position, colour and one coordinate pair, as the background quad is drawn.
struct BackgroundVertex {
  // The layout must match the recorded background vertices, because the test reinterprets their
  // bytes as this struct.
  Vec3 position;
  Color colour;
  float u, v;
};

TEST_F(ViewTest, BackgroundSitsBehindTheSceneAndBlendsInFront) {
  FakeTextureNames& names = scene.textures;
  // A 64 by 32 texture, which is twice as wide as it is high.
  names.Put(4, "wide.jpg", MakeTestTexture(*device, 64, 32, [](uint32_t, uint32_t) { return 0xFF336699u; }));
  auto view = Make<OrthoView>(view_type::kFront);
  view->SetBackgroundTexture(4);
  view->SetupCamera(*device);
  device->ClearRecord();
  view->DrawContent(*device);
  ASSERT_GE(device->Draws().size(), 2u);
  const RecordedDraw& behind = device->Draws()[0];
  // The background draws first, with depth testing off, blending off and a mip LOD bias of -1.
  EXPECT_EQ(behind.state.fvf, 0x142u);
  EXPECT_EQ(behind.state.Get(RenderState::ZEnable), 0u);
  EXPECT_FALSE(behind.state.On(RenderState::AlphaBlendEnable));
  EXPECT_FLOAT_EQ(behind.state.GetFloat(0, TextureStageState::MipMapLodBias), -1.0f);
  const auto* quad = reinterpret_cast<const BackgroundVertex*>(behind.vertices.data());
  // Twice as wide as high, two units from the origin behind it, spanning the view's right and up.
  ExpectVecNear(quad[0].position, Vec3{0, 0, 2} - g_viewAxes.right * 4.0f + g_viewAxes.up * 2.0f);
  ExpectVecNear(quad[3].position, Vec3{0, 0, 2} + g_viewAxes.right * 4.0f - g_viewAxes.up * 2.0f);
  EXPECT_EQ(quad[0].colour, 0xFFFFFFFFu);
  // Depth testing is back on after the background.
  EXPECT_EQ(device->CurrentState().Get(RenderState::ZEnable), 1u);

  scene.overlay = true;
  device->ClearRecord();
  view->DrawOverlay(*device);
  ASSERT_FALSE(device->Draws().empty());
  const RecordedDraw& front = device->Draws()[0];
  // With the scene's overlay on, DrawOverlay draws the quad again, blended, with a partly
  // transparent white.
  EXPECT_TRUE(front.state.On(RenderState::AlphaBlendEnable));
  EXPECT_EQ(reinterpret_cast<const BackgroundVertex*>(front.vertices.data())[0].colour, 0x81FFFFFFu);

  view->SetBackgroundTexture(9);  // nothing loaded there
  device->ClearRecord();
  view->DrawContent(*device);
  ASSERT_FALSE(device->Draws().empty());
  // An index with no texture loaded draws no background, so the first draw has another vertex
  // format.
  EXPECT_NE(device->Draws()[0].state.fvf, 0x142u);
}

TEST_F(ViewTest, PickingUsesTheDragsLatestPointAgainstTheSelectedSurface) {
  // A square in the plane z = 1, one unit each way, facing the front camera.
  GeometryBuffer square;
  // Space is reserved for 4 vertices and 2 triangles, which the single quad fills.
  square.Allocate(4, 2);
  for (Vec3 p : {Vec3{-1, -1, 1}, Vec3{1, -1, 1}, Vec3{-1, 1, 1}, Vec3{1, 1, 1}}) {
    GeometryVertex v;
    v.position = p;
    v.normal = {0, 0, -1};
    square.AddVertex(v);
  }
  square.AddQuad(0, 1, 2, 3);
  auto view = Make<OrthoView>(view_type::kFront);
  view->SetupCamera(*device);
  GeometryHit hit;
  // The press at the view's centre starts a drag. With nothing selected, picking fails.
  view->OnMouseDown(0, {200, 150});
  EXPECT_FALSE(view->PickSelectedObject(hit)) << "no selection";
  scene.selected = &square;
  ASSERT_TRUE(view->PickSelectedObject(hit));
  ExpectVecNear(hit.point, {0, 0, 1}, 1e-2f);
  // After the move, picking uses the new point and misses the square.
  view->OnMouseMove({5, 5});  // far outside the square's few pixels
  EXPECT_FALSE(view->PickSelectedObject(hit));
  view->OnMouseUp({5, 5});
}

TEST_F(ViewTest, EmptyViewportSetsUpNoCamera) {
  PerspectiveView view(scene, 0);
  // All fractions are zero, so the viewport rectangle is empty.
  view.SetViewType(view_type::kPerspective);  // fractions all zero: an empty rectangle
  g_redraw.frame = redraw::kViews;
  view.Render(*device);
  // Rendering an empty viewport never calls SetTransform, and any recorded projection stays
  // finite.
  EXPECT_EQ(device->CallCount("SetTransform"), 0u);
  for (const RecordedDraw& draw : device->Draws()) {
    for (float m : draw.state.Transform(TransformKind::Projection).m[0]) EXPECT_TRUE(std::isfinite(m));
  }
}

TEST(ViewTypeNames, TableEndsWithInvalid) {
  EXPECT_STREQ(ViewTypeName(0), "Perspective");
  EXPECT_STREQ(ViewTypeName(6), "Bottom");
  // Index 7, which is one past Bottom, a negative index and one far out of range all read
  // "INVALID".
  EXPECT_STREQ(ViewTypeName(7), "INVALID");
  EXPECT_STREQ(ViewTypeName(-1), "INVALID");
  EXPECT_STREQ(ViewTypeName(42), "INVALID");
}

}  // namespace
