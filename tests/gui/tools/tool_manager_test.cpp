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
#include "tests/support/interface_wiring.h"
#include "tests/support/recording_contexts.h"

namespace mk = platform::mk;

namespace {

// The cursor kind the context reports over a map view, which changes what select becomes.
constexpr int kOverMapView = ToolManager::kTextureViewCursorKind;

class ToolManagerTest : public ::testing::Test {
 protected:
  // The scene target records what is sent to "Scene", so selection clears can be checked. The map
  // kind name is what context label 3 shows.
  void SetUp() override {
    g_guiFrame = {};
    router.RegisterTarget("Scene", &scene);
    painting.mapKindName = "Base Colour";
  }
  // Clears the redraw state between tests, because the tests read g_redraw.requested.
  void TearDown() override { ClearRedraw(); }

  // A mouse move at a fixed point only carries the held buttons and modifiers to the input
  // handler, which the effective tool then reads.
  void Hold(unsigned mouseFlags) { input.OnMouse(mouseFlags, {10, 10}); }

  test_support::InterfaceWiring wiring;
  CommandRouter& router = wiring.router;
  LoggingTarget scene{"Scene"};
  test_support::RecordingInputContext& inputContext = wiring.inputContext;
  InputHandler& input = wiring.input;
  test_support::RecordingInterfaceContext& context = wiring.interfaceContext;
  test_support::RecordingPaintControls& painting = context.painting;
  ToolManager& tools = wiring.tools;
};

// Each record's index must match its place in the table, and its ids must be unique. The middle
// button always pans. The right button gives warp sub for warp brushes and select for everything
// else. All four alternative tools must lie in [0, kCount), and the cursor's hot spot must be
// inside 32 by 32.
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
  // Id 178 is used by no tool, so the lookup must come back empty.
  EXPECT_FALSE(FindToolCursor(178)) << "an id no tool uses";
}

TEST(ToolTable, FindsToolsByIdAndDisplayName) {
  struct Case {
    const char* name;
    bool byDisplayName;
    std::optional<int32_t> expected;
  };
  using namespace tools;
  // Ids match exactly and case-sensitively, with surrounding spaces trimmed, as " tMove " shows.
  // Display names match with or without their spaces, but not in another case and not as an id.
  const Case cases[] = {
      {"tSelect", false, kSelect},
      {"tWarpPinch", false, kWarpPinch},
      {" tMove ", false, kMove},
      {"tselect", false, std::nullopt},
      {"Select", false, std::nullopt},
      {"", false, std::nullopt},
      {"Create Lathe", true, kCreateLathe},
      {"CreateLathe", true, kCreateLathe},
      {"Straighten Curve Segment", true, kStraightenCurve},
      {"StraightenCurveSegment", true, kStraightenCurve},
      {"Pick Colour", true, kPickColour},
      {"create lathe", true, std::nullopt},
      {"tCLathe", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.byDisplayName ? FindToolByDisplayName(c.name) : FindToolById(c.name), c.expected);
  }
}

TEST(ToolTable, EachToolPaintsWithItsBrushFamily) {
  struct Case {
    int32_t tool;
    BrushFamily family;
  };
  using namespace tools;
  const Case cases[] = {
      {kPaintBrush, BrushFamily::Paint},
      {kSmoothBrush, BrushFamily::Smooth},
      {kAddCurve, BrushFamily::WidgitMove},
      {kDrawDetails, BrushFamily::WidgitMove},
      {kMove, BrushFamily::WidgitMove},
      {kScale, BrushFamily::WidgitMove},
      {kWidgetMove, BrushFamily::WidgitMove},
      {kWidgetRotate, BrushFamily::WidgitRotate},
      {kWarpAdd, BrushFamily::Warp},
      {kWarpFlatten, BrushFamily::Warp},
      {kWarpPinch, BrushFamily::Warp},
      {kSelect, BrushFamily::Paint},
      {kTrimCurve, BrushFamily::Paint},
      {kStraightenCurve, BrushFamily::Paint},
      {kPan, BrushFamily::Paint},
      {kPickColour, BrushFamily::Paint},
      {-1, BrushFamily::Paint},
      {kCount, BrushFamily::Paint},
  };
  for (const Case& c : cases) EXPECT_EQ(int(ToolBrushFamily(c.tool)), int(c.family)) << c.tool;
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
  // The three flags are read as object, curve and mesh, in the order the case names give them.
  const ToolSelection none{}, object{true, false, false}, curve{true, true, false}, mesh{true, false, true};
  using namespace tools;
  // Worked: warp size held with the right button becomes warp sub; warp sub needs an object, so
  // with no selection the result is the fallback, create lathe. When both middle and right are
  // held, middle wins.
  const Case cases[] = {
      {"middle button pans with select", kSelect, none, mk::kMiddleButton, 0, kPan},
      {"middle button pans with move", kMove, object, mk::kMiddleButton, 0, kPan},
      {"middle button pans with a warp brush", kWarpAdd, object, mk::kMiddleButton, 0, kPan},
      {"right button gives select", kMove, object, mk::kRightButton, 0, kSelect},
      {"right button gives warp sub with warp add", kWarpAdd, object, mk::kRightButton, 0, kWarpSub},
      {"right button gives warp sub with warp size", kWarpSize, object, mk::kRightButton, 0, kWarpSub},
      {"warp sub without an object is the fallback", kWarpSize, none, mk::kRightButton, 0, kCreateLathe},
      {"middle wins over right", kWarpAdd, object, mk::kMiddleButton | mk::kRightButton, 0, kPan},
      {"ctrl with select creates lines", kSelect, none, mk::kControl, 0, kCreateLine},
      {"shift with select creates lofts", kSelect, none, mk::kShift, 0, kCreateLoft},
      {"ctrl and shift with select create lathes", kSelect, none, mk::kControl | mk::kShift, 0, kCreateLathe},
      {"add curve without object is the fallback", kAddCurve, none, 0, 0, kCreateLathe},
      {"add curve with an object", kAddCurve, object, 0, 0, kAddCurve},
      {"add curve while a curve is selected draws details", kAddCurve, curve, 0, 0, kDrawDetails},
      {"move without selection is select", kMove, none, 0, 0, kSelect},
      {"move with an object", kMove, object, 0, 0, kMove},
      {"ctrl with move rotates", kMove, object, mk::kControl, 0, kRotate},
      {"shift with move stays move", kMove, object, mk::kShift, 0, kMove},
      {"ctrl and shift with move scales", kMove, object, mk::kControl | mk::kShift, 0, kScale},
      {"redraw curve needs a curve", kRedrawCurve, object, 0, 0, kSelect},
      {"redraw curve with a curve", kRedrawCurve, curve, 0, 0, kRedrawCurve},
      {"trim needs a curve", kTrimCurve, object, 0, 0, kSelect},
      {"trim with a curve", kTrimCurve, curve, 0, 0, kTrimCurve},
      {"widget needs a curve or a mesh", kWidgetMove, object, 0, 0, kSelect},
      {"widget with a mesh", kWidgetMove, mesh, 0, 0, kWidgetMove},
      {"widget with a curve", kWidgetMove, curve, 0, 0, kWidgetMove},
      {"shift with widget rotate gives widget move", kWidgetRotate, mesh, mk::kShift, 0, kWidgetMove},
      {"paint needs an object", kPaintBrush, none, 0, 0, kSelect},
      {"ctrl with paint picks colours", kPaintBrush, object, mk::kControl, 0, kPickColour},
      {"select over a map view paints", kSelect, object, 0, kOverMapView, kPaintBrush},
      {"select over a map view paints only with an object", kSelect, none, 0, kOverMapView, kSelect},
      {"pick colour over a map view stays", kPickColour, none, 0, kOverMapView, kPickColour},
      {"select over a 3D view stays", kSelect, object, 0, 3, kSelect},
      {"warp add needs an object", kWarpAdd, none, 0, 0, kCreateLathe},
      {"ctrl with warp add sizes the brush", kWarpAdd, object, mk::kControl, 0, kWarpSize},
      {"warp size alone", kWarpSize, none, 0, 0, kWarpSize},
  };
  // The cases share one fixture, so each one sets all four inputs before holding its buttons. The
  // cached state and the value worked out again must agree.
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
  tools.SetFallbackTool(tools::kCreateLoft);
  tools.SetCurrentTool(tools::kAddCurve);
  EXPECT_EQ(tools.CurrentToolState(), tools::kCreateLoft);
  // -1 and kCount are both rejected, and the earlier create loft stays.
  tools.SetFallbackTool(-1);
  tools.SetFallbackTool(tools::kCount);
  EXPECT_EQ(tools.FallbackTool(), tools::kCreateLoft) << "numbers outside the table are ignored";
}

TEST_F(ToolManagerTest, SetToolChoosesAndClearsSelectionForCreateTools) {
  struct Case {
    const char* argument;
    int32_t expectedTool;
    bool clearsSelection;
  };
  using namespace tools;
  // Create tools send Select:None to the scene, while other tools leave the selection alone.
  // Unknown and lowercase ids leave the tool as it was, kMove.
  const Case cases[] = {
      {"tCLathe", kCreateLathe, true}, {"tCLine", kCreateLine, true},
      {"tCLoft", kCreateLoft, true},   {"tMove", kMove, false},
      {"tSelect", kSelect, false},     {"tselect", kMove, false},
      {"tNothing", kMove, false},      {"", kMove, false},
  };
  tools.SetTool("tMove");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    scene.received.clear();
    g_redraw.requested = 0;
    // The select case runs without the reset, so SetTool starts from the tool left by the case
    // before it.
    if (c.expectedTool != kSelect) tools.SetCurrentTool(kMove);
    tools.SetTool(c.argument);
    EXPECT_EQ(tools.CurrentTool(), c.expectedTool);
    // kPanels is asked for even when the id matches no tool.
    EXPECT_EQ(g_redraw.requested, redraw::kPanels) << "redraw bit 4 even for an unknown id";
    const std::vector<ReceivedCommand> cleared = {{"Select", "None"}};
    EXPECT_EQ(scene.received, c.clearsSelection ? cleared : std::vector<ReceivedCommand>{});
  }
  EXPECT_EQ(router.GetListener(), &scene) << "the router stays on the scene";
}

TEST_F(ToolManagerTest, TakesSetToolThroughTheRouterOnly) {
  // Startup registers the manager with the router, so the verb below can reach it.
  tools.Startup();
  router.SendCommand("!ToolManager:SetTool:tOrbit");
  EXPECT_EQ(tools.CurrentTool(), tools::kOrbit);
  router.SendCommand("!ToolManager:Select:tPan");
  EXPECT_EQ(tools.CurrentTool(), tools::kOrbit) << "other verbs do nothing";
}

// A redraw of the panels is asked for only when the cursor id changes, so a second UpdateCursor
// with nothing changed asks for nothing.
TEST_F(ToolManagerTest, CursorFollowsEffectiveToolAndAsksForPanelsOnChange) {
  tools.SetCurrentTool(tools::kMove);
  context.selection = {true, false, false};
  tools.UpdateCursor();
  EXPECT_EQ(tools.CursorId(), Tool(tools::kMove).cursorId);
  EXPECT_EQ(g_redraw.requested, redraw::kPanels);

  g_redraw.requested = 0;
  tools.UpdateCursor();
  EXPECT_EQ(g_redraw.requested, 0u) << "the same cursor asks for nothing";

  // Holding the middle button makes UpdateCursor work out the effective tool again, which gives
  // the pan cursor.
  Hold(mk::kMiddleButton);
  tools.UpdateCursor();
  EXPECT_EQ(tools.CursorId(), Tool(tools::kPan).cursorId) << "the effective tool is worked out again";

  // The arrow cursor is the select tool's cursor.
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
  // A folder with no cursor files leaves no image loaded, so CursorImageOf returns null.
  ToolManager bare(context);
  bare.Startup(MakeTestFolder() / "no cursors here");
  EXPECT_EQ(bare.CursorImageOf(Tool(tools::kSelect).cursorId), nullptr) << "the built-in shapes stay";
}

TEST_F(ToolManagerTest, MenuContextAndLabels) {
  struct Case {
    int32_t current;
    ToolSelection selection;
    MenuContext expected;
  };
  using namespace tools;
  // With no selection the context is File, even for the paint brush. With a selection, the paint
  // brush gives Paint; otherwise a curve gives Curve and an object or a mesh gives Object.
  const Case cases[] = {
      {kMove, {false, false, false}, MenuContext::File},      {kPaintBrush, {false, false, false}, MenuContext::File},
      {kPaintBrush, {true, true, false}, MenuContext::Paint}, {kMove, {true, true, false}, MenuContext::Curve},
      {kMove, {true, false, false}, MenuContext::Object},     {kSelect, {true, false, true}, MenuContext::Object},
  };
  for (const Case& c : cases) {
    tools.SetCurrentTool(c.current);
    context.selection = c.selection;
    EXPECT_EQ(int(tools.GetMenuContext()), int(c.expected)) << "tool " << c.current;
  }
  const std::vector<std::string> labels = {tools.GetContextLabel(0), tools.GetContextLabel(1),
                                           tools.GetContextLabel(2), tools.GetContextLabel(3),
                                           tools.GetContextLabel(4), tools.GetContextLabel(-1)};
  // Label 3 is the map kind name set in SetUp; index 4 and -1 both give "Null".
  EXPECT_EQ(labels, (std::vector<std::string>{"File", "Object", "Curve", "Base Colour", "Null", "Null"}));
}

}  // namespace
