// The GUI manager with stand-in views and panels: layouts, verbs, view switching, mouse routing,
// tool tips, redraw flags and screenshots on the recording device.
#include "gui/gui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "draw/device_render_state.h"
#include "draw/text_painter.h"
#include "draw/view_camera.h"
#include "gui/tools/tool_manager.h"
#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/image/bmp_reader.h"
#include "render/elements/gui_frame.h"
#include "render/views/view.h"
#include "tests/core/command_test_doubles.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/interface_wiring.h"
#include "tests/support/recording_contexts.h"

using platform::Point;
using platform::Rect;

namespace {

// Names for the texture-map view types, indexed by type minus view_type::kFirstMap in SetViewType
// below, so its seven entries cover the types from kFirstMap to kFirstMap + 6.
constexpr const char* kMapViewNames[] = {"Base Light", "Highlight", "Base Colour", "Highlight Colour",
                                         "Detail Map", "Bump Map",  "Kelpa Map"};

// A view that records what the manager asks of it. Views 8 .. 14 answer as texture-map views.
class StandInView : public View {
 public:
  explicit StandInView(int number) : View(number) {}

  // Counts each camera setup the manager asks for; the count is kept per view.
  void SetupCamera(platform::Device&) override { ++cameraSetups; }
  // Fills the back buffer with a colour that says which half-pixel pass drew it.
  void DrawContent(platform::Device& device) override {
    // Counted so the tests can see which views a frame drew: SingleViewRestrictsTheFrameToThatView
    // expects one draw per visible view, and a screenshot expects four.
    ++contentDraws;
    // fractionLeft_ and fractionTop_ are nonzero during a shifted pass, so the cleared colour
    // tells which of the four screenshot passes wrote each pixel.
    device.Clear(0, nullptr, platform::ClearFlag::Target, PassColour(fractionLeft_ != 0, fractionTop_ != 0), 1.0f, 0);
  }
  // Draws nothing, so only the pass colours from DrawContent reach the back buffer and the
  // screenshot.
  void DrawOverlay(platform::Device&) override {}
  void SetViewType(int type) override {
    // ResetAllViewsResetsTheFirstTenViews counts these calls per view.
    ++typeResets;
    viewType_ = type;
    // Map types take their name from kMapViewNames and other types become "View N"; FindViewByName
    // and the tool tip over a view read this name, as in "View 6".
    viewName_ =
        type >= view_type::kFirstMap ? kMapViewNames[type - view_type::kFirstMap] : "View " + std::to_string(type);
  }
  // HitTest reports this value over a view body: 2 for a texture-map view and 3 for any other, as
  // HitTestAnswersPanelsHeadersAndCursorKinds expects.
  int GetCursorKind() const override { return viewType_ >= view_type::kFirstMap ? 2 : 3; }

  // Adds 0x400000 for a shifted column and 0x40 for a shifted row, giving four distinct colours:
  // unshifted 0xFF102030, column 0xFF502030, row 0xFF102070, both 0xFF502070.
  static platform::Color PassColour(bool shiftedColumn, bool shiftedRow) {
    return 0xFF102030u + (shiftedColumn ? 0x400000u : 0u) + (shiftedRow ? 0x0040u : 0u);
  }

  int cameraSetups = 0;
  int contentDraws = 0;
  int typeResets = 0;
};

// The first element under a panel whose tool tip is `typeName`, searched depth first.
GUIElement* FindByTypeName(const GUIElement& parent, const std::string& typeName) {
  // Checks each child before descending into it, then moves to the next sibling, so a match nearer
  // the top of an earlier branch wins over one in a later branch.
  for (const auto& child : parent.Children()) {
    if (child->GetTypeName() == typeName) return child.get();
    if (GUIElement* found = FindByTypeName(*child, typeName)) return found;
  }
  // Null when no element in the subtree has that type name; ListenerOf then yields a null
  // listener.
  return nullptr;
}

InputListener* ListenerOf(GUIElement* element) {
  InputListener* listener = nullptr;
  // GetInputListener fills the out parameter; a null element leaves the listener null.
  if (element) element->GetInputListener(listener);
  return listener;
}

class GUIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_guiFrame is global, so it is reset here to keep flags such as redrawAllViews from carrying
    // over from an earlier test.
    g_guiFrame = {};
    UseBackBuffer(600, 400);
    // The context points at this manager before the views are created and laid out.
    context.gui = &gui;
    // Every view is a StandInView, which makes the static casts in ViewAt and the render tests
    // valid.
    gui.CreateViews([](int n) { return std::make_unique<StandInView>(n); });
    gui.LayoutPanels(nullptr);
  }
  // The redraw state is global too; clearing it keeps one test's requests out of the next.
  void TearDown() override { ClearRedraw(); }
  // The views alone on the back buffer: every panel hidden.
  void HideAllPanels() {
    // Hiding goes through the router, then the layout is redone so the view area spans the whole
    // back buffer.
    router.SendCommand("!GUIManager:HidePanels:1");
    gui.LayoutPanels(nullptr);
  }

  void UseBackBuffer(uint32_t width, uint32_t height) {
    // The manager lays out from g_screenLayout, so the size is written there and then LayoutPanels
    // recomputes panels and viewports.
    g_screenLayout.backBufferWidth = width;
    g_screenLayout.backBufferHeight = height;
    gui.LayoutPanels(nullptr);
  }
  StandInView& ViewAt(int n) { return static_cast<StandInView&>(*gui.GetView(n)); }
  std::vector<int> VisibleNumbers() const {
    std::vector<int> numbers;
    // Numbers come in the manager's visible order, which the layout tables below list from right
    // to left and top to bottom.
    for (View* view : gui.VisibleViews()) numbers.push_back(gui.GetViewIndex(view));
    return numbers;
  }
  std::vector<Rect> VisibleRects() const {
    std::vector<Rect> rects;
    for (View* view : gui.VisibleViews()) rects.push_back(view->GetViewportRect());
    return rects;
  }

  // The references below alias members of wiring; they are declared after it, so wiring is built
  // first.
  test_support::InterfaceWiring wiring;
  CommandRouter& router = wiring.router;
  test_support::RecordingInterfaceContext& context = wiring.interfaceContext;
  test_support::RecordingPaintControls& painting = context.painting;
  GUIManager& gui = wiring.gui;
};

TEST_F(GUIManagerTest, StartsInFourViewLayoutRegisteredWithTheRouter) {
  // Four views start visible, and the router already delivers GUIManager verbs to this manager.
  EXPECT_EQ(gui.Layout(), GUIManager::kStartLayout);
  EXPECT_EQ(VisibleNumbers(), (std::vector<int>{0, 6, 4, 2}));
  router.SendCommand("!GUIManager:SetViewLayout:0");
  EXPECT_EQ(VisibleNumbers(), (std::vector<int>{0}));
}

// Layouts 0 to 5 split the view area into columns filled from the right, and rows; unknown layouts
// 9 and -1 show view 0 alone, yet Layout() still returns the number asked for.
TEST_F(GUIManagerTest, LayoutsPlaceViewsInTheViewArea) {
  struct Case {
    int layout;
    std::vector<int> views;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {0, {0}, {{0, 0, 600, 450}}},
      {1, {0, 4}, {{300, 0, 600, 450}, {0, 0, 300, 450}}},
      {2, {0, 4, 2}, {{400, 0, 600, 450}, {200, 0, 400, 450}, {0, 0, 200, 450}}},
      {3, {0, 6, 4, 2}, {{300, 0, 600, 225}, {0, 0, 300, 225}, {300, 225, 600, 450}, {0, 225, 300, 450}}},
      {4,
       {0, 6, 7, 4, 2, 5},
       {{400, 0, 600, 225},
        {200, 0, 400, 225},
        {0, 0, 200, 225},
        {400, 225, 600, 450},
        {200, 225, 400, 450},
        {0, 225, 200, 450}}},
      {5,
       {0, 6, 8, 4, 2, 12, 14, 10, 13},
       {{400, 0, 600, 150},
        {200, 0, 400, 150},
        {0, 0, 200, 150},
        {400, 150, 600, 300},
        {200, 150, 400, 300},
        {0, 150, 200, 300},
        {400, 300, 600, 450},
        {200, 300, 400, 450},
        {0, 300, 200, 450}}},
      {9, {0}, {{0, 0, 600, 450}}},
      {-1, {0}, {{0, 0, 600, 450}}},
  };
  // 600 x 450 divides evenly: thirds are 200 wide, halves 300 wide, rows 225 or 150 tall.
  UseBackBuffer(600, 450);
  HideAllPanels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // Cleared before each layout so the check sees exactly kViews from that one call.
    g_redraw.requested = 0;
    gui.SetViewLayout(c.layout);
    EXPECT_EQ(gui.Layout(), c.layout);
    EXPECT_EQ(VisibleNumbers(), c.views);
    EXPECT_EQ(VisibleRects(), c.rects);
    EXPECT_EQ(g_redraw.requested, redraw::kViews);
  }
}

// The cases run in order on one manager, each starting from the state the previous one left
// behind.
TEST_F(GUIManagerTest, VerbsChangeLayoutViewsAndPanels) {
  struct Case {
    const char* line;
    std::vector<int> views;
    uint32_t redraw;
  };
  // Layout 0 takes a second argument as its view number, layout 2 ignores it, and -3 falls back to
  // view 0; SwitchViews swaps two views' places, so 0,6 gives {6,0,4,2}, while a pair that is
  // equal, negative or 15 changes nothing yet still asks for kViews; Reset:Nothing and an unknown
  // verb ask for nothing.
  const Case cases[] = {
      {"!GUIManager:SetViewLayout:0,5", {5}, redraw::kViews},
      {"!GUIManager:SetViewLayout:0", {0}, redraw::kViews},
      {"!GUIManager:SetViewLayout:9", {0}, redraw::kViews},
      {"!GUIManager:SetViewLayout:2", {0, 4, 2}, redraw::kViews},
      {"!GUIManager:SetViewLayout:2,5", {0, 4, 2}, redraw::kViews},
      {"!GUIManager:SetViewLayout:3", {0, 6, 4, 2}, redraw::kViews},
      {"!GUIManager:SwitchViews:0,6", {6, 0, 4, 2}, redraw::kViews},
      {"!GUIManager:SwitchViews:6,1", {1, 0, 4, 2}, redraw::kViews},
      {"!GUIManager:SwitchViews:4,4", {1, 0, 4, 2}, redraw::kViews},
      {"!GUIManager:SwitchViews:-1,4", {1, 0, 4, 2}, redraw::kViews},
      {"!GUIManager:SwitchViews:4,15", {1, 0, 4, 2}, redraw::kViews},
      {"!GUIManager:SetViewLayout:0,-3", {0}, redraw::kViews},
      {"!GUIManager:Reset:Nothing", {0}, 0},
      {"!GUIManager:Unknown:1", {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g_redraw.requested = 0;
    router.SendCommand(c.line);
    EXPECT_EQ(VisibleNumbers(), c.views);
    EXPECT_EQ(g_redraw.requested, c.redraw);
  }
}

TEST_F(GUIManagerTest, SwitchingTradesViewportsAndActivatesMaps) {
  // The viewport fractions are taken before the switch so the test can show the two views trade
  // them.
  const GUIManager::Fractions perspective = gui.ViewFractions(view_type::kPerspective),
                              front = gui.ViewFractions(view_type::kFront);
  gui.SwitchViews(view_type::kPerspective, view_type::kFront);
  EXPECT_EQ(gui.ViewFractions(view_type::kPerspective), front);
  EXPECT_EQ(gui.ViewFractions(view_type::kFront), perspective);
  EXPECT_EQ(VisibleNumbers(), (std::vector<int>{2, 6, 4, 0}));
  // Swapping two 3D views activates no paint map.
  EXPECT_TRUE(painting.calls.empty());

  // Even a map view switched with itself activates its map kind, without moving any view.
  gui.SwitchViews(view_type::kBaseColourMap, view_type::kBaseColourMap);
  EXPECT_EQ(painting.calls, (std::vector<std::string>{"map kind 3"}))
      << "a map view with itself still activates its map";
  EXPECT_EQ(VisibleNumbers(), (std::vector<int>{2, 6, 4, 0}));
}

TEST_F(GUIManagerTest, ResetAllViewsResetsTheFirstTenViews) {
  for (int n = 0; n < view_type::kCount; ++n) ViewAt(n).typeResets = 0;
  router.SendCommand("!GUIManager:Reset:AllViews");
  // Only views 0 to 9 get SetViewType; views 10 and up keep their reset count of zero.
  for (int n = 0; n < view_type::kCount; ++n) EXPECT_EQ(ViewAt(n).typeResets, n < 10 ? 1 : 0) << n;
  EXPECT_EQ(ViewAt(view_type::kFront).GetViewType(), view_type::kFront);
  EXPECT_EQ(g_redraw.requested & redraw::kViews, redraw::kViews);
}

TEST_F(GUIManagerTest, BringsTheMapViewIntoTheLayout) {
  struct Case {
    const char* what;
    int layout;
    int mapKind;
    std::vector<int> views;
  };
  // SetViewLayout brings back each layout's own views, as the expected lists show; in layout 3
  // view 6 gives way first, in layout 1 view 4 does, the single-view layout has no place, an
  // already shown map changes nothing, another kind replaces the first map view shown (8 becomes
  // 9), and kind 7 is ignored.
  const Case cases[] = {
      {"replaces view 6 first", 3, 3, {0, 10, 4, 2}},
      {"replaces view 4 without view 6", 1, 0, {0, 12}},
      {"nowhere to go", 0, 3, {0}},
      {"already shown", 5, 5, {0, 6, 8, 4, 2, 12, 14, 10, 13}},
      {"replaces the first map view shown", 5, 2, {0, 6, 9, 4, 2, 12, 14, 10, 13}},
      {"unknown kind", 3, 7, {0, 6, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui.SetViewLayout(c.layout);
    gui.BringMapViewIntoLayout(c.mapKind);
    EXPECT_EQ(VisibleNumbers(), c.views);
  }
}

TEST_F(GUIManagerTest, FindsOnlyVisibleViewsByExactName) {
  // Matching is on the exact name among visible views only: view 5 is not in the start layout, and
  // a lower-case "view 6" finds nothing.
  EXPECT_EQ(gui.FindViewByName("View 6"), static_cast<CommandTarget*>(&ViewAt(6)));
  EXPECT_EQ(gui.FindViewByName("View 5"), nullptr) << "not visible";
  EXPECT_EQ(gui.FindViewByName("view 6"), nullptr);
}

TEST_F(GUIManagerTest, PanelsDockRightAndLeaveTheRestToTheViews) {
  // At 1024 x 768 the docked panels stack in a 158-wide column from x 866, leaving 866 x 768 for
  // views: halves of 433 and 384, or thirds cut at 288 and 577.
  UseBackBuffer(1024, 768);
  const Rect expected[] = {
      {866, 0, 1024, 49}, {866, 49, 1024, 283}, {866, 283, 1024, 435}, {866, 435, 1024, 555}, {866, 555, 1024, 768}};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(gui.GetPanel(n)->GetRect(), expected[n]) << n;
  EXPECT_EQ(gui.ViewArea(), (Rect{0, 0, 866, 768}));
  EXPECT_EQ(VisibleRects(),
            (std::vector<Rect>{{433, 0, 866, 384}, {0, 0, 433, 384}, {433, 384, 866, 768}, {0, 384, 433, 768}}));
  router.SendCommand("!GUIManager:SetViewLayout:2");
  EXPECT_EQ(VisibleRects(), (std::vector<Rect>{{577, 0, 866, 768}, {288, 0, 577, 768}, {0, 0, 288, 768}}));
  // The second argument 0 shows panel 5, which docks alone in a left column and pushes the view
  // area to start at x 158.
  router.SendCommand("!GUIManager:HidePanel:5,0");
  gui.LayoutPanels(nullptr);
  EXPECT_EQ(gui.GetPanel(5)->GetRect(), (Rect{0, 0, 158, 768})) << "alone in the left column, stretched down";
  EXPECT_EQ(gui.ViewArea(), (Rect{158, 0, 866, 768}));
}

TEST_F(GUIManagerTest, HidesPanelsByNumberAndAll) {
  struct Case {
    const char* line;
    bool panel0Hidden, panel1Hidden, allHidden;
  };
  // An argument of 1 hides and 2 shows the numbered panel; 7 and -1 leave panels 0 and 1 as they
  // were; HidePanels:yes clears the all-hidden state and panel 0 stays hidden from before; every
  // case asks for kPanels, even one that changes nothing.
  const Case cases[] = {
      {"!GUIManager:HidePanel:1,1", false, true, false},  {"!GUIManager:HidePanel:1,2", false, false, false},
      {"!GUIManager:HidePanel:0,1", true, false, false},  {"!GUIManager:HidePanel:7,1", true, false, false},
      {"!GUIManager:HidePanel:-1,1", true, false, false}, {"!GUIManager:HidePanels:1", true, true, true},
      {"!GUIManager:HidePanels:yes", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    g_redraw.requested = 0;
    router.SendCommand(c.line);
    EXPECT_EQ(gui.IsPanelHidden(0), c.panel0Hidden);
    EXPECT_EQ(gui.IsPanelHidden(1), c.panel1Hidden);
    EXPECT_EQ(gui.PanelsHidden(), c.allHidden);
    EXPECT_EQ(g_redraw.requested, redraw::kPanels);
  }
  EXPECT_TRUE(gui.IsPanelHidden(5)) << "the layers panel starts hidden";
  EXPECT_FALSE(gui.IsPanelHidden(7));
}

TEST_F(GUIManagerTest, MousePressesGoToPanelsBeforeViews) {
  // The colour panel floats, put over the docked object panel; it is shown beside it, over the views.
  router.SendCommand("!ColourPanel:SetPos:400,60");
  router.SendCommand("!ColourPanel:Move:0,0");
  gui.LayoutPanels(nullptr);
  GUIPanel& colour = *gui.GetPanel(3);
  ASSERT_FALSE(colour.IsDocked());
  ASSERT_EQ(colour.GetRect().right, gui.GetPanel(1)->GetRect().left);
  struct Case {
    const char* what;
    Point point;
    bool answered;
    InputListener* expected;
  };
  // A panel's widget takes the press before any view under it; the floating panel's background
  // answers with no listener, so the press ends there; a point outside everything is not answered.
  const Case cases[] = {
      {"a floating panel's widget over a view",
       {434, 175},
       true,
       ListenerOf(FindByTypeName(colour, "Luminance/Saturation"))},
      {"a floating panel's background takes the press", {439, 178}, true, nullptr},
      {"a docked panel's widget", {450, 25}, true, ListenerOf(FindByTypeName(*gui.GetPanel(0), "Select"))},
      {"a view", {50, 300}, true, ListenerOf(&ViewAt(2))},
      {"outside everything", {700, 700}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeded with a value the manager never returns, so each check shows DispatchMouse wrote the
    // out parameter, null included.
    InputListener* listener = reinterpret_cast<InputListener*>(&gui);
    EXPECT_EQ(gui.DispatchMouse(c.point, listener), c.answered);
    EXPECT_EQ(listener, c.expected);
  }
}

TEST_F(GUIManagerTest, HitTestAnswersPanelsHeadersAndCursorKinds) {
  gui.SetViewLayout(view_layout::kNine);
  gui.LayoutPanels(nullptr);
  struct Case {
    const char* what;
    Point point;
    int expected;
    bool overView;
  };
  // Panels and the header widgets of views answer kOverWidget, a view body answers that view's
  // cursor kind, and empty space answers 0; overView is true only over a view.
  const Case cases[] = {
      {"a panel", {500, 50}, GUIManager::kOverWidget, false},
      {"header widget of a view", {300, 5}, GUIManager::kOverWidget, true},
      {"a 3D view", {350, 80}, 3, true},
      {"a texture-map view", {50, 60}, 2, true},
      {"nothing", {900, 100}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeded with the opposite of the expected answer to show HitTest always writes it.
    bool overView = !c.overView;
    EXPECT_EQ(gui.HitTest(c.point, overView), c.expected);
    EXPECT_EQ(overView, c.overView);
  }
}

TEST_F(GUIManagerTest, CursorFollowsTheHitTest) {
  test_support::RecordingInputContext& inputContext = wiring.inputContext;
  InputHandler& input = wiring.input;
  ToolManager& tools = wiring.tools;
  tools.SetCurrentTool(tools::kSelect);
  context.selection = ToolSelection{true, false, false};
  gui.SetViewLayout(view_layout::kNine);
  gui.LayoutPanels(nullptr);
  struct Case {
    Point point;
    bool overNothing;
    int32_t cursorTool;
  };
  // With the select tool current, a 3D view and a panel show the select cursor, a texture-map view
  // shows the paint brush's, and empty space makes UpdateCursor return true.
  const Case cases[] = {{{350, 80}, false, tools::kSelect},
                        {{50, 60}, false, tools::kPaintBrush},
                        {{500, 50}, false, tools::kSelect},
                        {{900, 900}, true, tools::kSelect}};
  for (const Case& c : cases) {
    // The input handler sees the pointer move before the cursor is updated for it.
    input.OnMouse(0, c.point);
    EXPECT_EQ(gui.UpdateCursor(c.point), c.overNothing);
    EXPECT_EQ(tools.CursorId(), Tool(c.cursorTool).cursorId) << c.point.x << "," << c.point.y;
  }
  // A drag in progress keeps its cursor.
  InputListener capturing;
  inputContext.listener = &capturing;
  // The press starts a capture on the recording listener; while it holds, UpdateCursor over a map
  // view returns false.
  input.OnMouseDown(0, {50, 60});
  ASSERT_NE(input.Capture(), nullptr);
  EXPECT_FALSE(gui.UpdateCursor({50, 60}));
}

TEST_F(GUIManagerTest, ToolTipsComeFromPanelsFirstAndSitBesideThePointer) {
  struct Case {
    Point point;
    const char* text;
    Point drawnAt;
  };
  // A panel's tip is drawn 18 pixels below the pointer, a view's 18 above it, as in 150 giving
  // 132.
  const Case cases[] = {
      {{450, 30}, "Select", {450, 48}},
      // Near the right edge the tip moves left by the text's width.
      {{580, 30}, "Pan", {580 - g_textPainter.TextWidth("Pan"), 48}},
      {{20, 10}, "Activity Menu", {20, 28}},
      {{200, 150}, "View 6", {200, 132}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_redraw.requested = 0;
    gui.ShowToolTip(c.point);
    EXPECT_EQ(gui.ToolTipText(), c.text);
    EXPECT_EQ(gui.ToolTipDrawPosition(), c.drawnAt);
    EXPECT_EQ(g_redraw.requested, redraw::kPanels);
  }
  g_redraw.requested = 0;
  // Showing the tip already shown requests no redraw; hiding requests kPanels once and a second
  // hide requests nothing.
  gui.ShowToolTip({200, 150});
  EXPECT_EQ(g_redraw.requested, 0u) << "the same tip asks for nothing";
  gui.HideToolTip();
  EXPECT_EQ(gui.ToolTipText(), "");
  EXPECT_EQ(g_redraw.requested, redraw::kPanels);
  g_redraw.requested = 0;
  gui.HideToolTip();
  EXPECT_EQ(g_redraw.requested, 0u);
}

TEST_F(GUIManagerTest, RedrawFlagsCollectAndTheFrameClearsThem) {
  g_redraw.requested = 0;
  // SetRedrawFlags replaces the flags and AddRedrawFlags ORs more in, so the two make kScene |
  // kPanels.
  GUIManager::SetRedrawFlags(redraw::kScene);
  AddRedrawFlags(redraw::kPanels);
  EXPECT_EQ(GUIManager::RedrawFlags(), redraw::kScene | redraw::kPanels);
  g_redraw.singleView = 4;
  // ClearRedraw zeroes the flags and also drops any single-view restriction.
  ClearRedraw();
  EXPECT_EQ(GUIManager::RedrawFlags(), 0u);
  EXPECT_EQ(g_redraw.singleView, RedrawState::kNoView);

  g_redraw.singleView = 4;
  RequestFullRedraw();
  EXPECT_EQ(GUIManager::RedrawFlags(), redraw::kAll);
  EXPECT_EQ(g_redraw.singleView, RedrawState::kNoView) << "a full redraw drops the single-view restriction";
}

TEST_F(GUIManagerTest, SingleViewRestrictsTheFrameToThatView) {
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({600, 400});
  ASSERT_TRUE(device);
  struct Case {
    uint32_t flags;
    int single;
    std::vector<int> drawn;
  };
  // With the start layout {0, 6, 4, 2}, a scene redraw draws each view once, single view 4 draws
  // only the third, and a panels-only frame draws no view content.
  const Case cases[] = {
      {redraw::kScene, -1, {1, 1, 1, 1}},
      {redraw::kScene, 4, {0, 0, 1, 0}},
      {redraw::kPanels, -1, {0, 0, 0, 0}},
      {redraw::kAll, -1, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    for (View* view : gui.VisibleViews()) static_cast<StandInView*>(view)->contentDraws = 0;
    g_redraw.frame = c.flags;
    // -1 in the table means no restriction and maps to kNoView.
    g_redraw.singleView = c.single >= 0 ? c.single : RedrawState::kNoView;
    gui.Render(*device);
    std::vector<int> drawn;
    for (View* view : gui.VisibleViews()) drawn.push_back(static_cast<StandInView*>(view)->contentDraws);
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(GUIManagerTest, RenderEndsWithDepthWritesOnUnlessOverriddenAndClearsThePaintStrokeMark) {
  struct Case {
    bool override;
    uint32_t overrideValue;
    uint32_t depthWrites;
  };
  for (const Case c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{true, 1, 1}}) {
    platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({600, 400});
    // Set to 7 so the value left afterwards can only come from Render.
    device->SetRenderState(platform::RenderState::ZWriteEnable, 7u);
    // Without an override Render leaves depth writes at 1; with one it leaves the override value.
    g_zWriteOverride = c.override;
    g_zWriteOverrideValue = c.overrideValue;
    g_guiFrame.redrawAllViews = true;
    g_redraw.frame = redraw::kAll;
    gui.Render(*device);
    EXPECT_FALSE(g_guiFrame.redrawAllViews);
    EXPECT_EQ(device->CurrentState().renderStates[size_t(platform::RenderState::ZWriteEnable)], c.depthWrites);
  }
  // The override is global and is switched off so later tests render normally.
  g_zWriteOverride = false;
}

TEST_F(GUIManagerTest, ViewAreaFollowsTheBackBufferAndClearsDepthOnlyWhenItChanges) {
  auto depthClears = [](const platform::RecordingDevice& device) {
    // Counts only clears of the depth buffer alone to z 0.0.
    return std::count_if(device.Clears().begin(), device.Clears().end(), [](const platform::RecordedClear& clear) {
      return clear.flags == platform::ClearFlag::ZBuffer && clear.z == 0.0f;
    });
  };
  g_redraw.frame = redraw::kPanels;
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({320, 200});
  gui.Render(*device);
  // At 320 x 200 the docked strip leaves 162 x 200, so layout 3 views are 81 x 100.
  EXPECT_EQ(gui.ViewArea(), (Rect{0, 0, 162, 200})) << "the docked panels take their strip";
  EXPECT_EQ(ViewAt(0).GetViewportRect(), (Rect{81, 0, 162, 100}));
  EXPECT_EQ(depthClears(*device), 1);
  // The view area has not changed, so this frame adds no depth clear.
  gui.Render(*device);
  EXPECT_EQ(depthClears(*device), 1) << "the same area clears nothing";
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Reads the whole file; a file that cannot be opened gives an empty vector, which then fails the
  // size check.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes a screenshot of a width x height back buffer and checks the file: size, padding, and each
// pixel coming from the pass shifted by its column and row parity.
void ExpectScreenshotOfPasses(GUIManager& gui, StandInView& perspective, platform::Device& device, uint32_t width,
                              uint32_t height) {
  const std::filesystem::path path = MakeTestFolder() / GUIManager::kScreenshotName;
  const GUIManager::Fractions before = gui.ViewFractions(0);
  perspective.contentDraws = 0;
  // WriteScreenshot restores the viewport fractions it changes for its passes, as the next check
  // shows.
  ASSERT_TRUE(gui.WriteScreenshot(device, path));
  EXPECT_EQ(gui.ViewFractions(0), before) << "the viewport comes back";
  // Four passes, one per combination of column and row shift.
  EXPECT_EQ(perspective.contentDraws, 4);

  const std::vector<uint8_t> bytes = ReadBytes(path);
  // Each BMP row holds width * 2 pixels of 3 bytes, padded to 4: width 5 gives 30 bytes padded to
  // 32, width 8 gives 48.
  const size_t rowBytes = (size_t(width) * 2 * 3 + 3) / 4 * 4;
  // A 54-byte header, then height * 2 rows: for 5 x 3 that is 54 + 32 * 6 = 246 bytes.
  ASSERT_EQ(bytes.size(), 54 + rowBytes * height * 2);
  const Result<platform::DecodedImage> decoded = platform::DecodeBmp(bytes);
  ASSERT_TRUE(decoded) << decoded.reason();
  const platform::Image& image = decoded.value().image;
  ASSERT_EQ(image.width, width * 2);
  ASSERT_EQ(image.height, height * 2);
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      ASSERT_EQ(image.At(x, y) & 0xFFFFFF, StandInView::PassColour(x % 2 == 1, y % 2 == 1) & 0xFFFFFF) << x << "," << y;
}

TEST_F(GUIManagerTest, ScreenshotIsTwiceTheBackBufferFromFourShiftedPasses) {
  struct Case {
    uint32_t width, height;
  };
  // Width 5 makes padded rows, width 8 none.
  for (const Case c : {Case{5, 3}, Case{8, 4}}) {
    SCOPED_TRACE(c.width);
    platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({c.width, c.height});
    ASSERT_TRUE(device);
    ExpectScreenshotOfPasses(gui, ViewAt(0), *device, c.width, c.height);
  }
}

TEST_F(GUIManagerTest, ScreenshotOnTheGlDevice) {
  auto made = platform::EglOffscreenContext::Create();
  // Skipped, not failed, where no headless GL context can be made.
  if (!made) GTEST_SKIP() << "no headless GL context: " << made.reason();
  platform::PresentParameters params;
  params.backBufferWidth = 7;
  params.backBufferHeight = 5;
  Result<platform::RefPtr<platform::Device>> device = platform::CreateGlDevice({params, {}});
  ASSERT_TRUE(device) << device.reason();
  // Width 7 makes rows of 42 bytes padded to 44 on the GL device as well.
  ExpectScreenshotOfPasses(gui, ViewAt(0), *device.value(), 7, 5);
}

TEST_F(GUIManagerTest, ScreenshotToAnUnwritablePlaceFails) {
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({4, 4});
  // The folder does not exist, so writing fails and WriteScreenshot returns false.
  EXPECT_FALSE(gui.WriteScreenshot(*device, MakeTestFolder() / "missing" / "Screenshot.BMP"));
}

TEST_F(GUIManagerTest, SaveScreenshotAsksForTheFileAndRedrawsEverything) {
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({4, 4});
  ScriptedDialogHost& dialogs = wiring.dialogs;
  const std::filesystem::path path = MakeTestFolder() / "shot.bmp";
  // The first request answers a path and is written; the second is cancelled and writes nothing,
  // yet both redraw everything.
  dialogs.fileAnswers = {path.string(), std::nullopt};
  for (bool written : {true, false}) {
    g_redraw.requested = 0;
    std::filesystem::remove(path);
    gui.SaveScreenshot(*device);
    EXPECT_EQ(std::filesystem::exists(path), written);
    EXPECT_EQ(g_redraw.requested, redraw::kAll);
  }
  // One save dialog per call, opened on Screenshot.BMP with the screenshot filter.
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_TRUE(dialogs.fileRequests[0].save);
  EXPECT_EQ(dialogs.fileRequests[0].initialPath, "Screenshot.BMP");
  EXPECT_EQ(dialogs.fileRequests[0].filter, GUIManager::kScreenshotFilter);
}

}  // namespace
