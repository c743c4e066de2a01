// Drags in a 3D view by tool: strokes that make items, picking, camera moves and transforms.
#include "scene/tool_drags/view_tool_drag.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "draw/view_camera.h"
#include "gui/tools/tool_table.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/host/dialogs.h"
#include "platform/math/vector.h"
#include "render/elements/gui_frame.h"
#include "render/views/view_ortho.h"
#include "render/views/view_perspective.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using platform::Length;

// The views stand in for the GUI manager's, reached as "?View:<name>"; the rest is the scene's.
class StandInViews : public IndirectTargets {
 public:
  // The router asks this object for indirect targets: every kind goes to the scene, and view names
  // are looked up in the list given.
  StandInViews(Scene& scene, std::initializer_list<View*> views) : scene_(scene), views_(views) {}
  CommandTarget* ResolveIndirect(IndirectTarget kind) override { return scene_.ResolveIndirect(kind); }
  // A linear search by ViewName; a name not in the list gives nullptr.
  CommandTarget* FindViewByName(std::string_view name) override {
    for (View* view : views_)
      if (view->ViewName() == name) return view;
    return nullptr;
  }

 private:
  Scene& scene_;
  std::vector<View*> views_;
};

// Says Yes to every question and keeps it.
class SayYes : public platform::DialogHost {
 public:
  // Each message is kept in asked and answered Yes; file, colour and text requests return nothing,
  // and forms report false.
  platform::DialogAnswer ShowMessage(const std::string& text, const std::string&, platform::MessageButtons,
                                     platform::MessageIcon) override {
    asked.push_back(text);
    return platform::DialogAnswer::Yes;
  }
  std::optional<std::string> ChooseFile(const platform::FileDialogRequest&) override { return std::nullopt; }
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour) override { return std::nullopt; }
  std::optional<std::string> EnterText(const std::string&, const std::string&) override { return std::nullopt; }
  bool EditForm(platform::FormRequest&) override { return false; }

  std::vector<std::string> asked;
};

// Builds two views itself instead of starting the scene, registers the scene and its undo manager,
// and routes indirect targets through StandInViews; each test then drives the views with Drag.
class ViewToolDragTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    UseBackBuffer(400, 300);
    g_guiFrame = {};
    scene_.RegisterSelf();
    scene_.GetUndoManager().RegisterSelf();
    front_ = Make<OrthoView>(view_type::kFront);
    perspective_ = Make<PerspectiveView>(view_type::kPerspective);
    // views_ is an optional because StandInViews needs the scene and the views, which exist only
    // here.
    views_.emplace(scene_, std::initializer_list<View*>{front_.get(), perspective_.get()});
    scene_.Router().SetIndirectTargets(&*views_);
  }
  void TearDown() override {
    // The router is pointed back at the scene before views_ is destroyed with the fixture, so it
    // keeps no pointer to it.
    scene_.Router().SetIndirectTargets(&scene_);
    ClearRedraw();
    SceneFixture::TearDown();
  }

  template <typename V>
  std::unique_ptr<ToolDragView<V>> Make(int type) {
    // Each view takes the whole window (fractions 0, 0, 1, 1).
    auto view = std::make_unique<ToolDragView<V>>(scene_, type);
    view->SetFractions(0, 0, 1, 1);
    view->SetViewType(type);
    view->HandleCommand("Pan", "0,0,0");
    return view;
  }

  // Button 0 goes down at the first point, moves through the rest and comes up at the last; a
  // one-point list is a click, down and up at the same place.
  void Drag(View& view, std::initializer_list<platform::Point> points) {
    auto it = points.begin();
    view.OnMouseDown(0, *it);
    for (++it; it != points.end(); ++it) view.OnMouseMove(*it);
    view.OnMouseUp(*(points.end() - 1));
  }

  void UseTool(int32_t tool) { scene_.Interface().Tools().SetCurrentTool(tool); }

  std::unique_ptr<ToolDragView<OrthoView>> front_;
  std::unique_ptr<ToolDragView<PerspectiveView>> perspective_;
  std::optional<StandInViews> views_;
};

TEST_F(ViewToolDragTest, StrokeWithACreationToolMakesThatItemInTheViewPlane) {
  const struct {
    int32_t tool;
    uint32_t classId;
  } cases[] = {{tools::kCreateLathe, item_class::kLathe},
               {tools::kCreateLine, item_class::kLine},
               {tools::kCreateLoft, item_class::kLoft}};
  // The same five-point stroke is drawn with each creation tool.
  for (const auto& c : cases) {
    UseTool(c.tool);
    Drag(*front_, {{200, 60}, {220, 100}, {230, 150}, {220, 200}, {205, 240}});
    const EditItem* made = scene_.Items().GetSelected();
    ASSERT_NE(made, nullptr) << c.tool;
    EXPECT_EQ(made->GetClassId(), c.classId);
    // The creation tool becomes the tool manager's fallback.
    EXPECT_EQ(scene_.Interface().Tools().FallbackTool(), c.tool);
    // The scratch curve holds the stroke: one point per screen point, on the front view's z = 0
    // plane.
    const Curve& stroke = scene_.Items().GetScratchCurve().GetCurve();
    ASSERT_EQ(stroke.GetNumPoints(), 5);
    for (int i = 0; i < stroke.GetNumPoints(); ++i) EXPECT_NEAR(stroke.GetPoint(i).z, 0.0f, 1e-3f);
    EXPECT_GT(stroke.GetPoint(0).y, stroke.GetPoint(4).y) << "screen y grows downwards";
  }
  EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
  EXPECT_EQ(g_redraw.singleView, front_->Number());
}

TEST_F(ViewToolDragTest, SelectToolPicksWhatLiesUnderTheDrag) {
  UseTool(tools::kCreateLathe);
  Drag(*front_, {{200, 60}, {200, 100}, {200, 150}, {200, 200}, {200, 240}});
  EditItem* lathe = scene_.Items().GetSelected();
  ASSERT_NE(lathe, nullptr);
  // The selection is cleared so that the click below must pick the lathe itself.
  scene_.HandleCommand("Select", "None");
  UseTool(tools::kSelect);
  // A one-point drag is a click at the middle of the stroke.
  Drag(*front_, {{200, 150}});
  EXPECT_EQ(scene_.Items().GetSelected(), lathe);
  EXPECT_EQ(scene_.SelectMode(), 0);
}

TEST_F(ViewToolDragTest, CameraDragsPanOrbitBackAndZoom) {
  UseTool(tools::kPan);
  const Vec3 before = front_->Camera().target;
  // Pan: a 50 pixel drag to the right moves the camera target to lower x.
  Drag(*front_, {{200, 150}, {250, 150}});
  EXPECT_LT(front_->Camera().target.x - before.x, 0.0f) << "the scene follows the mouse to the right";

  UseTool(tools::kOrbit);
  const float pitch = front_->Camera().pitch, yaw = front_->Camera().yaw;
  // Orbit in the front view leaves pitch and yaw alone; in the perspective view a 30 pixel drag
  // across adds 0.6 to yaw, 0.02 per pixel.
  Drag(*front_, {{200, 150}, {230, 170}});
  EXPECT_FLOAT_EQ(front_->Camera().pitch, pitch);
  EXPECT_FLOAT_EQ(front_->Camera().yaw, yaw);
  const float perspectiveYaw = perspective_->Camera().yaw;
  Drag(*perspective_, {{200, 150}, {230, 150}});
  EXPECT_NEAR(perspective_->Camera().yaw, perspectiveYaw + 0.6f, 1e-4f) << "the perspective view stays turned";

  UseTool(tools::kZoom);
  const float zoom = front_->Camera().zoom;
  // Zoom: a 20 pixel drag upwards multiplies zoom by 0.9.
  Drag(*front_, {{200, 150}, {200, 130}});
  EXPECT_NEAR(front_->Camera().zoom, zoom * 0.9f, 1e-3f);
  // A 250 pixel drag upwards must still leave zoom above 0.
  Drag(*front_, {{200, 150}, {200, -100}});
  EXPECT_GT(front_->Camera().zoom, 0.0f) << "a fast drag never zooms to nothing";

  const float wheelStart = front_->Camera().zoom;
  // One wheel step multiplies zoom by 0.75, but not below View3D::kMinZoom.
  front_->OnMouseWheel(1.0f, {200, 150});
  EXPECT_NEAR(front_->Camera().zoom, std::max(wheelStart * 0.75f, View3D::kMinZoom), 1e-3f);
}

TEST_F(ViewToolDragTest, MoveToolCarriesTheSelectionWithTheMouse) {
  UseTool(tools::kCreateLathe);
  Drag(*front_, {{200, 60}, {200, 100}, {200, 150}, {200, 200}, {200, 240}});
  const EditItem* lathe = scene_.Items().GetSelected();
  ASSERT_NE(lathe, nullptr);
  // The lathe's left bound is kept to measure the move.
  const float left = lathe->BoundsMin().x;
  UseTool(tools::kMove);
  Drag(*front_, {{200, 150}, {220, 150}, {260, 150}});
  ASSERT_EQ(scene_.Items().GetSelected(), lathe);
  // Screen points are turned into points on the view plane, so the expected shift is in scene
  // units for the 60 pixel drag from 200 to 260.
  Vec3 a, b;
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(200, 150, a));
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(260, 150, b));
  EXPECT_NEAR(lathe->BoundsMin().x - left, b.x - a.x, 1e-3f);
  EXPECT_EQ(scene_.GetUndoManager().Count(), 2) << "the lathe's creation and the move's snapshot";
}

TEST_F(ViewToolDragTest, TrimToolCutsTheSelectedCurveAtThePointUnderTheRelease) {
  UseTool(tools::kCreateLathe);
  Drag(*front_, {{200, 60}, {200, 100}, {200, 150}, {200, 200}, {200, 240}});
  ASSERT_TRUE(scene_.Items().HasSelection());
  UseTool(tools::kSelect);
  // The lathe is already selected after its creation, so this click picks again and, as the next
  // check requires, lands on the lathe's curve.
  Drag(*front_, {{200, 150}});
  const auto* curve = dynamic_cast<const EditCurve*>(scene_.Items().GetSelectedOwner());
  ASSERT_NE(curve, nullptr) << "the second pick chooses the lathe's curve";
  const int before = curve->GetCurve().GetNumPoints();
  UseTool(tools::kTrimCurve);
  // A drag that starts and ends at the middle of the curve trims it there: fewer points than
  // before, but more than one.
  Drag(*front_, {{200, 150}, {200, 150}});
  EXPECT_GT(curve->GetCurve().GetNumPoints(), 1);
  EXPECT_LT(curve->GetCurve().GetNumPoints(), before);
}

// A widget rotation turns the curve about the point pressed, more near it than far along the curve, and
// the record ends where the drag left it whatever the moves in between.
TEST_F(ViewToolDragTest, WidgetRotationTurnsThePickedCurveAboutThePressedPoint) {
  UseTool(tools::kCreateLathe);
  Drag(*front_, {{200, 60}, {200, 100}, {200, 150}, {200, 200}, {200, 240}});
  UseTool(tools::kSelect);
  Drag(*front_, {{200, 150}});
  const auto* curve = dynamic_cast<const EditCurve*>(scene_.Items().GetSelectedOwner());
  ASSERT_NE(curve, nullptr);
  // A copy of the curve before the drag, to compare point by point.
  const Curve before = curve->GetCurve();
  UseTool(tools::kWidgetRotate);
  Drag(*front_, {{200, 150}, {230, 120}, {260, 120}});
  const Curve& after = curve->GetCurve();
  ASSERT_EQ(after.GetNumPoints(), before.GetNumPoints());
  // WidgitParams().first is read as the index of the curve point the rotation turns about.
  const int centre = scene_.WidgitParams().first;
  EXPECT_EQ(scene_.WidgitParams().second, 1000);
  // The curve point nearest the press lies within a pick's reach of the turning centre, so it barely moves.
  const float atCentre = Length(after.GetPoint(centre) - before.GetPoint(centre));
  EXPECT_LT(atCentre, 0.05f);
  // A point six along the curve, or the last one if the curve is shorter, must move more than
  // twice as far as the centre point.
  const int near = std::min(centre + 6, before.GetNumPoints() - 1);
  EXPECT_GT(Length(after.GetPoint(near) - before.GetPoint(near)), 2 * atCentre);
  EXPECT_FLOAT_EQ(after.GetPoint(0).y, before.GetPoint(0).y) << "the rotate brush does not reach the end";
  EXPECT_EQ(scene_.WidgitMode(), 0) << "the drag's end cleans the widget up";
}

// Records a lathe stroke and a move, then deletes everything and plays the script back.
TEST_F(ViewToolDragTest, RecordedDragsReplayToTheSameModel) {
  const std::string script = (folder_ / "drags.txt").string();
  scene_.Router().StartRecording(script);
  UseTool(tools::kCreateLathe);
  Drag(*front_, {{200, 60}, {220, 100}, {230, 150}, {220, 200}, {205, 240}});
  UseTool(tools::kMove);
  Drag(*front_, {{220, 150}, {240, 160}, {260, 170}});
  scene_.Router().StopRecording();
  const auto recorded = Outline(scene_.Items());
  const Vec3 recordedMin = scene_.Items().GetObject(0)->BoundsMin();

  scene_.Items().DeleteAllObjects();
  // The tool is set as it was at the recording's first drag.
  UseTool(tools::kCreateLathe);
  ASSERT_TRUE(scene_.Router().StartPlayback(script));
  // At most 1000 lines are played, so a playback that never ends fails the check below instead of
  // hanging.
  for (int line = 0; line < 1000 && scene_.Router().IsPlaying(); ++line) scene_.Router().PlayNextLine();
  EXPECT_FALSE(scene_.Router().IsPlaying());
  // The outline and the first object's lower bound must match the recorded model.
  EXPECT_EQ(Outline(scene_.Items()), recorded);
  ASSERT_EQ(scene_.Items().GetObjectCount(), 1);
  const Vec3 replayedMin = scene_.Items().GetObject(0)->BoundsMin();
  EXPECT_NEAR(replayedMin.x, recordedMin.x, 1e-3f);
  EXPECT_NEAR(replayedMin.y, recordedMin.y, 1e-3f);
}

TEST_F(ViewToolDragTest, WarpToolsSizeTheBrushOfferConversionAndPushTheSurface) {
  // A ball of radius 1.5 about the y axis, which the drags cross.
  Curve& profile = scene_.Items().GetScratchCurve().GetCurve();
  // t runs from -π/2 to π/2 in 40 steps: i = 0 gives (0, -1.5), i = 20 gives (1.5, 0) and i = 40
  // gives (0, 1.5).
  for (int i = 0; i <= 40; ++i) {
    const float t = 3.1415927f * (static_cast<float>(i) / 40 - 0.5f);
    profile.AddPoint({1.5f * std::cos(t), 1.5f * std::sin(t), 0});
  }
  scene_.HandleCommand("Create", "Lathe");
  ASSERT_TRUE(scene_.Items().HasSelection());
  scene_.Items().GetSelected()->Rebuild();  // as the next frame would
  UseTool(tools::kWarpSize);
  // WarpSize: the drag from 220 to 250 sets the warp size to the plane distance between those two
  // points, and the release ends sizing.
  Drag(*front_, {{220, 150}, {250, 150}});
  Vec3 a, b;
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(220, 150, a));
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(250, 150, b));
  EXPECT_NEAR(scene_.WarpSize(), platform::Length(b - a), 1e-4f);
  EXPECT_FALSE(scene_.WarpSizing());

  SayYes dialogs;
  // The scope sits in an optional so it can end before the checks, after the warp drag has asked
  // its question.
  std::optional<DialogHostScope> scope(&dialogs);
  UseTool(tools::kWarpAdd);
  Drag(*front_, {{200, 150}, {220, 150}, {240, 150}, {260, 150}});
  scope.reset();
  // Exactly one question: the first warp drag asks to convert the lathe, and the Yes turns the
  // selection into a QMesh.
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], "Warp tools require Kelpa objects to be turned into Meshes\nConvert this object now?");
  auto* mesh = dynamic_cast<QMesh*>(scene_.Items().GetSelected());
  ASSERT_NE(mesh, nullptr);
  // The tables are copied before the second drag, which now acts on the mesh.
  const QMeshTables before = mesh->Tables();
  Drag(*front_, {{200, 150}, {220, 150}, {240, 150}, {260, 150}});
  int moved = 0;
  for (int32_t i = 0; i < before.VertexCount(); ++i) {
    const Vec3 was = before.Vertices()[static_cast<size_t>(i)].position;
    const Vec3 now = mesh->Tables().Vertices()[static_cast<size_t>(i)].position;
    // A bool added to an int counts 1 for each vertex whose position changed.
    moved += now != was;
  }
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, before.VertexCount()) << "only vertices within the warp size of the stroke";
}

TEST_F(ViewToolDragTest, WidgetMoveCarriesTheSelectedMeshVertexAndItsNeighboursLess) {
  scene_.HandleCommand("Create", "QMesh");
  auto* mesh = dynamic_cast<QMesh*>(scene_.Items().GetSelected());
  ASSERT_NE(mesh, nullptr);
  // A sheet in the front plane, its middle vertex selected.
  QMeshTables sheet;
  // A 5 by 5 grid from -2 to 2 in x and y at z = 0; vertex 5r + c sits at (c - 2, r - 2), so 12 is
  // the middle (0, 0), 13 and 14 lie 1 and 2 to its right, and 0 is the corner (-2, -2).
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 4; ++c) sheet.AddVertex(Vec3{static_cast<float>(c - 2), static_cast<float>(r - 2), 0});
  // Sixteen quads, each from a vertex, its right neighbour and the two in the next row: r = 0, c =
  // 0 gives 0, 1, 6, 5.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) sheet.AddFace({{5 * r + c, 5 * r + c + 1, 5 * r + c + 6, 5 * r + c + 5}, {}, 0});
  sheet.ResetCorners();
  sheet.RebuildEdges();
  // The tables are copied in, so sheet keeps the start positions that shift compares against.
  mesh->Tables() = sheet;
  mesh->Rebuild();
  mesh->SelectSingleVertex(12);
  UseTool(tools::kWidgetMove);
  Drag(*front_, {{200, 150}, {220, 150}, {240, 150}});
  Vec3 a, b;
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(200, 150, a));
  ASSERT_TRUE(front_->Camera().ScreenToPlanePoint(240, 150, b));
  const auto shift = [&](int32_t v) {
    return mesh->Tables().Vertices()[static_cast<size_t>(v)].position.x -
           sheet.Vertices()[static_cast<size_t>(v)].position.x;
  };
  // The selected vertex moves the full plane distance of the 40 pixel drag; its neighbours move
  // less the farther they are, and the corner not at all.
  EXPECT_NEAR(shift(12), b.x - a.x, 1e-4f);
  EXPECT_GT(shift(12), shift(13));
  EXPECT_GE(shift(13), shift(14));
  EXPECT_NEAR(shift(0), 0, 1e-4f) << "the farthest vertex stays";
  EXPECT_EQ(scene_.WidgitMode(), 0) << "the drag's end cleans up";
}

}  // namespace
