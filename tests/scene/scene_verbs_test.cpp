// The verbs of the command target "Scene".
#include "core/command_router.h"
#include "gui/tools/tool_manager.h"
#include "modelling/objects/vertex_distance.h"
#include "platform/host/virtual_keys.h"
#include "tests/scene/scene_fixture.h"

namespace {

using SceneVerbsTest = SceneFixture;

// With an empty scratch curve, Create makes no item and pushes no undo step. Each of the three
// kinds must be appended last and selected; only the Lathe has HasFlag20 set.
TEST_F(SceneVerbsTest, CreatingFromTheScratchCurveNeedsTwoPointsAndPushesAnUndoStep) {
  scene_.HandleCommand("Create", "Lathe");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 0);
  EXPECT_EQ(scene_.GetUndoManager().Count(), 0);

  const struct {
    const char* kind;
    uint32_t classId;
    bool flipped;
  } cases[] = {
      {"Lathe", item_class::kLathe, true}, {"Line", item_class::kLine, false}, {"Loft", item_class::kLoft, false}};
  for (const auto& c : cases) {
    DrawStroke();
    scene_.HandleCommand("Create", c.kind);
    EditItem* selected = scene_.Items().GetSelected();
    ASSERT_NE(selected, nullptr) << c.kind;
    EXPECT_EQ(selected, scene_.Items().GetObject(scene_.Items().GetObjectCount() - 1));
    EXPECT_EQ(selected->GetClassId(), c.classId);
    EXPECT_EQ(selected->HasFlag20(), c.flipped) << c.kind;
    EXPECT_TRUE(selected->HasSurface());
  }
  EXPECT_EQ(scene_.GetUndoManager().Count(), 3);
  // "Sphere" adds no item, so the count stays at 3. The following Undo must remove one created
  // item, leaving 2.
  scene_.HandleCommand("Create", "Sphere");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
  scene_.HandleCommand("Edit", "Undo");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 2);
}

// A group made with nothing selected still gets a number. A group made with the lathe selected
// becomes its parent. SetParent moves the selected lathe under the empty group. Selecting the
// unknown number 999 clears the selection.
TEST_F(SceneVerbsTest, GroupsTakeTheSelectionAsMemberAndParentsCanBeSet) {
  scene_.HandleCommand("Create", "Group");
  const EditItem* empty = scene_.Items().GetSelected();
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(empty->GetItemNumber(), -1);

  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  EditItem* lathe = scene_.Items().GetSelected();
  scene_.HandleCommand("Create", "Group");
  EditItem* group = scene_.Items().GetSelected();
  EXPECT_EQ(lathe->GetParentNumber(), group->GetItemNumber());
  EXPECT_TRUE(scene_.Items().IsAncestorInGroupTree(group, lathe));

  scene_.HandleCommand("SelectItem", std::to_string(lathe->GetItemNumber()));
  EXPECT_EQ(scene_.Items().GetSelected(), lathe);
  scene_.HandleCommand("SetParent", std::to_string(empty->GetItemNumber()));
  EXPECT_TRUE(scene_.Items().IsAncestorInGroupTree(empty, lathe));
  EXPECT_FALSE(scene_.Items().IsAncestorInGroupTree(group, lathe));
  scene_.HandleCommand("SelectItem", "999");
  EXPECT_FALSE(scene_.Items().HasSelection());
}

// The layer number is taken modulo 32, and the mask is all ones before the first step. 33 → bit 1
// cleared (FFFFFFFD). 0 → bit 0 cleared (FFFFFFFC). 65 → bit 1 set (FFFFFFFE). 32 → bit 0 set
// (FFFFFFFF).
TEST_F(SceneVerbsTest, LayerVerbsTakeTheNumberModulo32) {
  const struct {
    const char* verb;
    const char* argument;
    uint32_t mask;
  } steps[] = {{"HideLayer", "33", 0xFFFFFFFD},
               {"HideLayer", "0", 0xFFFFFFFC},
               {"ShowLayer", "65", 0xFFFFFFFE},
               {"ShowLayer", "32", 0xFFFFFFFF}};
  for (const auto& step : steps) {
    scene_.HandleCommand(step.verb, step.argument);
    EXPECT_EQ(scene_.Items().GetLayerMask(), step.mask) << step.verb << ":" << step.argument;
  }
}

// "Mirror Paste" and "MirrorPaste" must each add one item. The mirrored copy has the opposite
// HasFlag20 to the original. Cut then removes the selected item, and Paste adds it back.
TEST_F(SceneVerbsTest, ClipboardVerbsMatchWithAndWithoutBlanks) {
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  scene_.HandleCommand("Edit", "Copy");
  scene_.HandleCommand("Edit", "Mirror Paste");
  ASSERT_EQ(scene_.Items().GetObjectCount(), 2);
  EXPECT_NE(scene_.Items().GetObject(1)->HasFlag20(), scene_.Items().GetObject(0)->HasFlag20());
  scene_.HandleCommand("Edit", "MirrorPaste");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
  scene_.HandleCommand("Edit", "Cut");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 2);
  scene_.HandleCommand("Edit", "Paste");
  EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
}

// PrepareAdd gives select mode 2 and clears KeepSelection, and CleanUp returns the mode to 0. The
// warp size is the distance from (1,2,3) to (4,6,3), which is √(9 + 16 + 0) = 5.
TEST_F(SceneVerbsTest, SelectionVerbsTrackModesOriginsAndWarpSizes) {
  scene_.HandleCommand("SetSelectOrigin", "0,0,-10");
  scene_.HandleCommand("Select", "PrepareAdd");
  EXPECT_EQ(scene_.SelectMode(), 2);
  EXPECT_FALSE(scene_.KeepSelection());
  scene_.HandleCommand("Select", "CleanUp");
  EXPECT_EQ(scene_.SelectMode(), 0);
  scene_.HandleCommand("SetWidgitParams", "7,-2");
  EXPECT_EQ(scene_.WidgitParams(), std::make_pair(7, -2));
  scene_.HandleCommand("WarpStart", "1,2,3");
  scene_.HandleCommand("WarpSize", "4,6,3");
  EXPECT_TRUE(scene_.WarpSizing());
  EXPECT_FLOAT_EQ(scene_.WarpSize(), 5.0f);
  scene_.HandleCommand("Warp", "SizeStop");
  EXPECT_FALSE(scene_.WarpSizing());
}

// The first ray runs from (-50,2.5,0) along +x at height 2.5 through the lathe. The second ray,
// aimed at (0,2.5,5), leaves the z = 0 plane and must select nothing.
TEST_F(SceneVerbsTest, PickingSelectsTheObjectUnderTheRayFromTheSelectOrigin) {
  DrawStroke(0.0f);
  scene_.HandleCommand("Create", "Lathe");
  EditItem* lathe = scene_.Items().GetSelected();
  scene_.HandleCommand("Select", "None");
  scene_.HandleCommand("SetSelectOrigin", "-50,2.5,0");
  scene_.HandleCommand("SelectEditItem", "0,2.5,0");
  EXPECT_EQ(scene_.Items().GetSelected(), lathe);
  scene_.HandleCommand("Select", "None");
  scene_.HandleCommand("SelectEditItem", "0,2.5,5");
  EXPECT_FALSE(scene_.Items().HasSelection());
}

// The scratch curve is reached through an indirect target before the scene is registered.
// "!Scene:Create:Line" works only after RegisterSelf, and the "SelectedObject" target then sets
// the new line's layer.
TEST_F(SceneVerbsTest, IndirectTargetsReachTheScratchCurveAndTheSelection) {
  CommandRouter& router = scene_.Router();
  router.SendCommand("!?ScratchCurve:Drawing:Prepare");
  router.SendCommand("!?ScratchCurve:AddPoint:1,0,0");
  router.SendCommand("!?ScratchCurve:AddPoint:1,1,0");
  router.SendCommand("!?ScratchCurve:AddPoint:1,2,0");
  EXPECT_EQ(scene_.Items().GetScratchCurve().GetCurve().GetNumPoints(), 3);
  scene_.RegisterSelf();
  router.SendCommand("!Scene:Create:Line");
  ASSERT_TRUE(scene_.Items().HasSelection());
  router.SendCommand("!?SelectedObject:SetLayer:3");
  EXPECT_EQ(scene_.Items().GetSelected()->GetLayer(), 3u);
}

// Mode 5 has no name of its own, so the description is the bare "Create". CreateModeState must
// report the mode just set as checked, and MaterialEditor switches between the material editor and
// four views.
TEST_F(SceneVerbsTest, DescriptionFollowsTheCreateModeWithoutSelection) {
  EXPECT_EQ(scene_.GetDescription(), "Create Lathe");
  const struct {
    int mode;
    const char* text;
  } cases[] = {{create_mode::kLine, "Create Line"},
               {create_mode::kLoft, "Create Loft"},
               {5, "Create"},
               {create_mode::kLathe, "Create Lathe"}};
  for (const auto& c : cases) {
    scene_.SetCreateMode(c.mode);
    EXPECT_EQ(scene_.GetDescription(), c.text);
    EXPECT_TRUE(scene_.CreateModeState(c.mode).checked);
  }
  scene_.MaterialEditor();
  EXPECT_EQ(scene_.LayoutMode(), layout_mode::kMaterialEditor);
  scene_.MaterialEditor();
  EXPECT_EQ(scene_.LayoutMode(), layout_mode::kFourViews);
}

// The weights of a widget drag on a quad mesh come from the brush family its preparing line names; a bare
// "Prepare" takes the current tool's, whatever keys are held.
TEST_F(SceneVerbsTest, WidgetPreparationTakesTheBrushItsLineNames) {
  // The lathe is converted to a quad mesh, and the move and rotate brushes are given different
  // values so that their weights can be told apart.
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  scene_.HandleCommand("Mesh", "Convert");
  scene_.Painter().HandleCommand("SetWidgitMoveBrush", "1,4,0.1");
  scene_.Painter().HandleCommand("SetWidgitRotateBrush", "0.5,8,0.9");
  scene_.HandleCommand("SetWidgitParams", "0,1000");
  // Runs one preparing line, collects the weight of each vertex-distance record, then cleans up so
  // the next call starts afresh.
  auto weights = [this](const std::string& prepare) {
    scene_.HandleCommand("Widgit", prepare);
    std::vector<float> w;
    for (const VertexDistance& record : scene_.Items().VertexDistances().records) w.push_back(record.weight);
    scene_.HandleCommand("Widgit", "CleanUp");
    return w;
  };
  const std::vector<float> moving = weights("PrepareMove"), turning = weights("PrepareRotate");
  ASSERT_FALSE(moving.empty());
  ASSERT_NE(moving, turning);
  ToolManager& tools = scene_.Interface().Tools();
  tools.SetCurrentTool(tools::kWidgetRotate);
  EXPECT_EQ(weights("Prepare"), turning);
  // Ctrl turns the widget tool into the rotating one for a drag, but not for a line.
  tools.SetCurrentTool(tools::kWidgetMove);
  scene_.Input().OnKeyDown(platform::vk::kControl);
  ASSERT_EQ(tools.CurrentToolState(), tools::kWidgetRotate);
  EXPECT_EQ(weights("Prepare"), moving);
  // Ctrl is released so that the key does not stay held in the scene's input state.
  scene_.Input().OnKeyUp(platform::vk::kControl);
}

}  // namespace
