// The tool table, the effective tool under buttons, modifiers and the selection, and the tool verbs.
#include "gui/tools/tool_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "gui/gui_manager.h"
#include "platform/host/virtual_keys.h"
#include "render/elements/gui_frame.h"
#include "tests/core/command_test_doubles.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/recording_contexts.h"

namespace mk = platform::mk;

namespace {

constexpr int kOverMapView = ToolManager::kTextureViewCursorKind;

class ToolManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_guiFrame = {};
    g_pCommandRouter = &router;
    router.RegisterTarget("Scene", &scene);
    painting.mapKindName = "Base Colour";
    context.painting = &painting;
  }
  void TearDown() override {
    g_pCommandRouter = nullptr;
    ClearRedraw();
  }

  void Hold(unsigned mouseFlags) { input.OnMouse(mouseFlags, {10, 10}); }

  CommandRouter router;
  LoggingTarget scene{"Scene"};
  test_support::RecordingInputContext inputContext;
  InputHandler input{inputContext};
  test_support::RecordingPaintControls painting;
  test_support::RecordingInterfaceContext context;
  ToolManager tools{context, &input};
};

TEST(ToolTable, RecordsAreConsistent) {
  std::set<std::string_view> ids;
  for (const ToolDef& tool : ToolTable()) {
    SCOPED_TRACE(tool.toolId);
    EXPECT_EQ(&Tool(tool.index), &tool) << "own index is the record's place";
    EXPECT_TRUE(ids.insert(tool.toolId).second) << "tool ids are unique";
    EXPECT_EQ(tool.middleButtonTool, tools::kPan);
    EXPECT_EQ(tool.rightButtonTool, tool.Has(tool_flags::kWarpBrush) ? tools::kWarpSub : tools::kSelect);
    for (int32_t alternative : {tool.nextTool, tool.ctrlTool, tool.shiftTool, tool.ctrlShiftTool})
      EXPECT_TRUE(alternative >= 0 && alternative < tools::kCount);
    const std::optional<ToolCursor> cursor = FindToolCursor(tool.cursorId);
    ASSERT_TRUE(cursor) << "every tool has its cursor";
    EXPECT_TRUE(cursor->hotSpot.x >= 0 && cursor->hotSpot.x < 32 && cursor->hotSpot.y >= 0 && cursor->hotSpot.y < 32);
  }
  EXPECT_FALSE(FindToolCursor(178)) << "an id no tool uses";
}

TEST(ToolTable, FindsToolsByIdAndDisplayName) {
  struct Case {
    const char* name;
    bool byDisplayName;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"tSelect", false, 0},
      {"tWarpPinch", false, 26},
      {" tMove ", false, 9},
      {"tselect", false, std::nullopt},
      {"Select", false, std::nullopt},
      {"", false, std::nullopt},
      {"Create Lathe", true, 1},
      {"CreateLathe", true, 1},
      {"Straighten Curve Segment", true, 8},
      {"StraightenCurveSegment", true, 8},
      {"Pick Colour", true, 16},
      {"create lathe", true, std::nullopt},
      {"tCLathe", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.byDisplayName ? FindToolByDisplayName(c.name) : FindToolById(c.name), c.expected);
  }
}

TEST_F(ToolManagerTest, StartsWithCreateLatheAndItsFallbacks) {
  EXPECT_EQ(tools.CurrentTool(), tools::kCreateLathe);
  EXPECT_EQ(tools.EffectiveTool(), tools::kCreateLathe);
  EXPECT_EQ(tools.FallbackTool(), tools::kCreateLathe);
  EXPECT_EQ(tools.AfterPasteTool(), tools::kMove);
  EXPECT_TRUE(tools.StrokeSmoothing());
}

TEST_F(ToolManagerTest, EffectiveToolFollowsButtonsModifiersAndSelection) {
  struct Case {
    const char* what;
    int32_t current;
    ToolSelection selection;
    unsigned held;
    int cursorKind;
    int32_t expected;
  };
  const ToolSelection none{}, object{true, false, false}, curve{true, true, false}, mesh{true, false, true};
  const Case cases[] = {
      {"middle button pans with select", 0, none, mk::kMiddleButton, 0, 19},
      {"middle button pans with move", 9, object, mk::kMiddleButton, 0, 19},
      {"middle button pans with a warp brush", 22, object, mk::kMiddleButton, 0, 19},
      {"right button gives select", 9, object, mk::kRightButton, 0, 0},
      {"right button gives warp sub with warp add", 22, object, mk::kRightButton, 0, 23},
      {"right button gives warp sub with warp size", 25, object, mk::kRightButton, 0, 23},
      {"warp sub without an object is the fallback", 25, none, mk::kRightButton, 0, 1},
      {"middle wins over right", 22, object, mk::kMiddleButton | mk::kRightButton, 0, 19},
      {"ctrl with select creates lines", 0, none, mk::kControl, 0, 2},
      {"shift with select creates lofts", 0, none, mk::kShift, 0, 3},
      {"ctrl and shift with select create lathes", 0, none, mk::kControl | mk::kShift, 0, 1},
      {"add curve without object is the fallback", 4, none, 0, 0, 1},
      {"add curve with an object", 4, object, 0, 0, 4},
      {"add curve while a curve is selected draws details", 4, curve, 0, 0, 6},
      {"move without selection is select", 9, none, 0, 0, 0},
      {"move with an object", 9, object, 0, 0, 9},
      {"ctrl with move rotates", 9, object, mk::kControl, 0, 10},
      {"shift with move stays move", 9, object, mk::kShift, 0, 9},
      {"ctrl and shift with move scales", 9, object, mk::kControl | mk::kShift, 0, 11},
      {"redraw curve needs a curve", 5, object, 0, 0, 0},
      {"redraw curve with a curve", 5, curve, 0, 0, 5},
      {"trim needs a curve", 7, object, 0, 0, 0},
      {"trim with a curve", 7, curve, 0, 0, 7},
      {"widget needs a curve or a mesh", 12, object, 0, 0, 0},
      {"widget with a mesh", 12, mesh, 0, 0, 12},
      {"widget with a curve", 12, curve, 0, 0, 12},
      {"shift with widget rotate gives widget move", 13, mesh, mk::kShift, 0, 12},
      {"paint needs an object", 14, none, 0, 0, 0},
      {"ctrl with paint picks colours", 14, object, mk::kControl, 0, 16},
      {"select over a map view paints", 0, object, 0, kOverMapView, 14},
      {"select over a map view paints only with an object", 0, none, 0, kOverMapView, 0},
      {"pick colour over a map view stays", 16, none, 0, kOverMapView, 16},
      {"select over a 3D view stays", 0, object, 0, 3, 0},
      {"warp add needs an object", 22, none, 0, 0, 1},
      {"ctrl with warp add sizes the brush", 22, object, mk::kControl, 0, 25},
      {"warp size alone", 25, none, 0, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools.SetCurrentTool(c.current);
    context.selection = c.selection;
    context.cursorKind = c.cursorKind;
    Hold(c.held);
    EXPECT_EQ(tools.CurrentToolState(), c.expected);
    EXPECT_EQ(tools.EffectiveTool(), c.expected);
  }
}

TEST_F(ToolManagerTest, FallbackToolReplacesToolsThatNeedAnObject) {
  tools.SetFallbackTool(3);
  tools.SetCurrentTool(tools::kAddCurve);
  EXPECT_EQ(tools.CurrentToolState(), 3);
  tools.SetFallbackTool(-1);
  tools.SetFallbackTool(tools::kCount);
  EXPECT_EQ(tools.FallbackTool(), 3) << "numbers outside the table are ignored";
}

TEST_F(ToolManagerTest, SetToolChoosesAndClearsSelectionForCreateTools) {
  struct Case {
    const char* argument;
    int32_t expectedTool;
    bool clearsSelection;
  };
  const Case cases[] = {
      {"tCLathe", 1, true},  {"tCLine", 2, true},   {"tCLoft", 3, true},    {"tMove", 9, false},
      {"tSelect", 0, false}, {"tselect", 9, false}, {"tNothing", 9, false}, {"", 9, false},
  };
  tools.SetTool("tMove");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    scene.received.clear();
    g_redraw.requested = 0;
    if (c.expectedTool != 0) tools.SetCurrentTool(9);
    tools.SetTool(c.argument);
    EXPECT_EQ(tools.CurrentTool(), c.expectedTool);
    EXPECT_EQ(g_redraw.requested, redraw::kPanels) << "redraw bit 4 even for an unknown id";
    const std::vector<ReceivedCommand> cleared = {{"Select", "None"}};
    EXPECT_EQ(scene.received, c.clearsSelection ? cleared : std::vector<ReceivedCommand>{});
  }
  EXPECT_EQ(router.GetListener(), &scene) << "the router stays on the scene";
}

TEST_F(ToolManagerTest, TakesSetToolThroughTheRouterOnly) {
  tools.Startup();
  router.SendCommand("!ToolManager:SetTool:tOrbit");
  EXPECT_EQ(tools.CurrentTool(), 20);
  router.SendCommand("!ToolManager:Select:tPan");
  EXPECT_EQ(tools.CurrentTool(), 20) << "other verbs do nothing";
}

TEST_F(ToolManagerTest, CursorFollowsEffectiveToolAndAsksForPanelsOnChange) {
  tools.SetCurrentTool(tools::kMove);
  context.selection = {true, false, false};
  tools.UpdateCursor();
  EXPECT_EQ(tools.CursorId(), Tool(tools::kMove).cursorId);
  EXPECT_EQ(g_redraw.requested, redraw::kPanels);

  g_redraw.requested = 0;
  tools.UpdateCursor();
  EXPECT_EQ(g_redraw.requested, 0u) << "the same cursor asks for nothing";

  Hold(mk::kMiddleButton);
  tools.UpdateCursor();
  EXPECT_EQ(tools.CursorId(), Tool(tools::kPan).cursorId) << "the effective tool is worked out again";

  tools.SetArrowCursor();
  EXPECT_EQ(tools.CursorId(), Tool(tools::kSelect).cursorId);
}

TEST_F(ToolManagerTest, StartupLoadsEachToolsCursorImageWithItsHotSpot) {
  tools.Startup(std::filesystem::path(KELPA_SOURCE_DIR) / "data" / "cursors");
  for (const ToolDef& tool : ToolTable()) {
    const platform::CursorImage* image = tools.CursorImageOf(tool.cursorId);
    ASSERT_NE(image, nullptr) << tool.toolId;
    EXPECT_EQ(image->id, tool.cursorId);
    EXPECT_EQ(image->width, 32u);
    EXPECT_EQ(image->pixels.size(), 32u * 32u);
    EXPECT_EQ(image->hotSpot, FindToolCursor(tool.cursorId)->hotSpot);
  }
  ToolManager bare(context);
  bare.Startup(MakeTestFolder() / "no cursors here");
  EXPECT_EQ(bare.CursorImageOf(Tool(tools::kSelect).cursorId), nullptr) << "the built-in shapes stay";
}

TEST_F(ToolManagerTest, MenuContextAndLabels) {
  struct Case {
    int32_t current;
    ToolSelection selection;
    int expected;
  };
  const Case cases[] = {
      {9, {false, false, false}, 0}, {14, {false, false, false}, 0}, {14, {true, true, false}, 3},
      {9, {true, true, false}, 2},   {9, {true, false, false}, 1},   {0, {true, false, true}, 1},
  };
  for (const Case& c : cases) {
    tools.SetCurrentTool(c.current);
    context.selection = c.selection;
    EXPECT_EQ(tools.GetMenuContext(), c.expected) << "tool " << c.current;
  }
  const std::vector<std::string> labels = {tools.GetContextLabel(0), tools.GetContextLabel(1),
                                           tools.GetContextLabel(2), tools.GetContextLabel(3),
                                           tools.GetContextLabel(4), tools.GetContextLabel(-1)};
  EXPECT_EQ(labels, (std::vector<std::string>{"File", "Object", "Curve", "Base Colour", "Null", "Null"}));
  context.painting = nullptr;
  EXPECT_EQ(tools.GetContextLabel(3), "Null") << "without a paint box there is no map kind";
}

}  // namespace
