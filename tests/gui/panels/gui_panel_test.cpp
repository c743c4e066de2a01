// The panel base: docking, the panel verbs, hiding and pinning, and the column layout.
#include "gui/panels/gui_panel.h"

#include <gtest/gtest.h>

#include "tests/gui/widget_fixture.h"

namespace {

using platform::Rect;

// Slot 3 holds ColourPanel. Send lays the panels out again after each command, so the rectangles
// checked reflect the verb just sent.
class GUIPanelTest : public test_support::WidgetTest {
 protected:
  GUIPanel& Colour() { return *gui.GetPanel(3); }
  void Send(const std::string& line) {
    router.SendCommand(line);
    gui.LayoutPanels(nullptr);
  }
};

TEST_F(GUIPanelTest, MovesDockAtTheEdgesAndFloatBetween) {
  GUIPanel& panel = Colour();
  // `dock` is the expected open-edge bits, with 0 meaning floating; `stored` is LocalRect; `shown`
  // is GetRect and is checked only when floating.
  struct Case {
    const char* line;
    uint32_t dock;
    Rect stored;
    Rect shown;  // when floating
  };
  // The panel is 158 wide and 120 tall, so SetPos 300,200 gives x 300 to 458 and y 200 to 320.
  const Rect whereItWasPut{300, 200, 458, 320};
  // The cases run in order, each moving the panel from where the one before left it. Move -500
  // takes x from 300 to -200, past the left edge, so the panel docks left; Move 500 brings it back
  // to 300 and it floats. Move 700 reaches 1000 and it docks right; START and END:Move change
  // nothing; Move -700 returns it to 300.
  const Case cases[] = {
      {"!ColourPanel:SetPos:300,200", GUIPanel::kDockRight, whereItWasPut, {}},
      {"!ColourPanel:Move:0,0", 0, whereItWasPut, whereItWasPut},
      {"!ColourPanel:Move:-500,0", GUIPanel::kDockLeft, {-200, 200, -42, 320}, {}},
      {"!ColourPanel:Move:500,0", 0, whereItWasPut, whereItWasPut},
      {"!ColourPanel:Move:700,0", GUIPanel::kDockRight, {1000, 200, 1158, 320}, {}},
      {"!ColourPanel:START:", GUIPanel::kDockRight, {1000, 200, 1158, 320}, {}},
      {"!ColourPanel:END:Move", GUIPanel::kDockRight, {1000, 200, 1158, 320}, {}},
      {"!ColourPanel:Move:-700,0", 0, whereItWasPut, whereItWasPut},
      // A floating panel moved down keeps its title row inside the window, and shows whole.
      {"!ColourPanel:Move:0,5000",
       0,
       {300, kClientHeight - 16, 458, kClientHeight + 104},
       {300, kClientHeight - 120, 458, kClientHeight}},
      {"!ColourPanel:Move:0,-5000", 0, {300, 0, 458, 120}, {300, 0, 458, 120}},
      {"!ColourPanel:SetPos:10,-40", 0, {10, 0, 168, 120}, {10, 0, 168, 120}},
      // Put over the docked panels, it shows beside them.
      {"!ColourPanel:SetPos:800,300", 0, {800, 300, 958, 420}, {kClientWidth - 2 * 158, 300, kClientWidth - 158, 420}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Send(c.line);
    // Only the docking bits are compared, so other flags on the panel cannot fail the case.
    EXPECT_EQ(panel.Flags() & GUIElement::kOpenEdges, c.dock);
    EXPECT_EQ(panel.LocalRect(), c.stored);
    if (!c.dock) {
      EXPECT_EQ(panel.GetRect(), c.shown);
    }
  }
}

// Each case uses SendCommand directly, without a layout, and clears the request mask first, so
// only the verb's own redraw requests are counted; START and unknown verbs ask for nothing.
TEST_F(GUIPanelTest, VerbsAskForTheirRedraws) {
  struct Case {
    const char* line;
    uint32_t redraw;
  };
  const Case cases[] = {
      {"!ColourPanel:Move:1,1", redraw::kScene | redraw::kPanels},
      {"!ColourPanel:SetPos:1,1", redraw::kPanels},
      {"!ColourPanel:Pin:1", redraw::kPanels},
      {"!ColourPanel:Hide:0", redraw::kScene | redraw::kPanels},
      {"!ColourPanel:END:Pin", redraw::kScene | redraw::kPanels},
      {"!ColourPanel:START:", 0},
      {"!ColourPanel:Unknown:1", 0},
  };
  for (const Case& c : cases) {
    g_redraw.requested = 0;
    router.SendCommand(c.line);
    EXPECT_EQ(g_redraw.requested, c.redraw) << c.line;
  }
}

// HidePanels hides every panel except the pinned one, which keeps a 158-wide strip on the right at
// full height; Hide on that panel hides it anyway, and the views get the whole client area back.
TEST_F(GUIPanelTest, HidingAllSparesPinnedPanelsButHidingOneDoesNot) {
  Send("!ColourPanel:Pin:1");
  Send("!GUIManager:HidePanels:1");
  EXPECT_FALSE(Colour().IsHidden());
  EXPECT_TRUE(gui.GetPanel(0)->IsHidden());
  EXPECT_EQ(gui.ViewArea(), (Rect{0, 0, kClientWidth - 158, kClientHeight})) << "only the pinned panel keeps its strip";
  EXPECT_EQ(Colour().GetRect(), (Rect{kClientWidth - 158, 0, kClientWidth, kClientHeight}));
  Send("!ColourPanel:Hide:1");
  EXPECT_TRUE(Colour().IsHidden());
  EXPECT_EQ(gui.ViewArea(), (Rect{0, 0, kClientWidth, kClientHeight}));
}

// Layout returns the height a panel takes, and docked panels cut their strip out of
// placement.area. Left (100 wide) moves the area's left edge to 100; right (120) moves its right
// edge to 680, and the second placement of right is stacked at y 60 to 120. Top (30) and bottom
// (40) span only between the columns, 100 to 680. The floating panel keeps its rectangle, returns
// its height of 50 and leaves the area alone; once hidden it returns 0.
TEST_F(GUIPanelTest, LayoutStacksEachDockedColumnAndShrinksTheArea) {
  GUIPanel left(gui, "Left", {0, 0, 100, 50}), right(gui, "Right", {0, 0, 120, 60}), top(gui, "Top", {0, 0, 10, 30}),
      bottom(gui, "Bottom", {0, 0, 10, 40}), floating(gui, "Floating", {300, 300, 400, 350});
  left.SetFlags(GUIPanel::kDockLeft);
  right.SetFlags(GUIPanel::kDockRight);
  top.SetFlags(GUIPanel::kDockTop);
  bottom.SetFlags(GUIPanel::kDockBottom);
  PanelPlacement placement{{0, 0, 800, 600}, {800, 600}};
  EXPECT_EQ(left.Layout(placement), 50);
  EXPECT_EQ(right.Layout(placement), 60);
  EXPECT_EQ(right.Layout(placement), 60);
  EXPECT_EQ(top.Layout(placement), 30);
  EXPECT_EQ(bottom.Layout(placement), 40);
  EXPECT_EQ(floating.Layout(placement), 50);
  EXPECT_EQ(placement.area, (Rect{100, 30, 680, 560}));
  EXPECT_EQ(left.GetRect(), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(right.GetRect(), (Rect{680, 60, 800, 120})) << "the second placement goes below the first";
  EXPECT_EQ(top.GetRect(), (Rect{100, 0, 680, 30}));
  EXPECT_EQ(bottom.GetRect(), (Rect{100, 560, 680, 600}));
  EXPECT_EQ(floating.GetRect(), (Rect{300, 300, 400, 350}));
  EXPECT_EQ(placement.lastLeft, &left);
  EXPECT_EQ(placement.lastRight, &right);
  floating.SetHidden(true);
  EXPECT_EQ(floating.Layout(placement), 0);
}

// The same panel objects are reused from case to case. Each case lays a panel out in the whole
// client area and then places it against a views rectangle ending at viewsRight. Worked: the 100
// by 60 panel at (600, 500) in a 400 by 300 window is pulled to x 300 to 400 and y 240 to 300;
// with viewsRight 650 it ends at 650, so x 550 to 650; with viewsRight 90 it stays where it was
// put.
TEST_F(GUIPanelTest, ASmallerWindowShowsAFloatingPanelWholeBesideTheDockedOnes) {
  GUIPanel floating(gui, "Floating", {600, 500, 700, 560}), docked(gui, "Docked", {600, 500, 700, 560}),
      wide(gui, "Wide", {50, 10, 450, 40});
  docked.SetFlags(GUIPanel::kDockRight);
  struct Case {
    const char* what;
    GUIPanel* panel;
    platform::Size client;
    int viewsRight;  // where the docked panels on the right begin
    Rect laidOut;
  };
  const Case cases[] = {
      {"where it was put", &floating, {800, 600}, 800, {600, 500, 700, 560}},
      {"whole in a smaller window", &floating, {400, 300}, 400, {300, 240, 400, 300}},
      {"back where it was put once the window grows", &floating, {800, 600}, 800, {600, 500, 700, 560}},
      {"beside the docked panels", &floating, {800, 600}, 650, {550, 500, 650, 560}},
      {"over them when the views leave too little room", &floating, {800, 600}, 90, {600, 500, 700, 560}},
      {"docked on its side", &docked, {400, 300}, 400, {300, 0, 400, 60}},
      {"from its left edge when wider than the window", &wide, {300, 200}, 300, {0, 10, 400, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The area starts as the whole client, so a docked panel is laid out against the full window
    // before PlaceFloating runs.
    PanelPlacement placement{{0, 0, c.client.width, c.client.height}, c.client};
    c.panel->Layout(placement);
    c.panel->PlaceFloating({0, 0, c.viewsRight, c.client.height}, c.client);
    EXPECT_EQ(c.panel->GetRect(), c.laidOut);
  }
}

}  // namespace
