// Buttons: the click gesture, tool buttons and tool multi buttons.
#include "gui/widgets/gui_button.h"

#include <gtest/gtest.h>

#include "gui/tools/tool_table.h"
#include "gui/widgets/tool_buttons.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;

// Counts OnClick calls so each case can tell whether a gesture became a click. The cases below
// show its hit area covering 100 to 115 on each axis, with 116 already outside.
class CountingButton : public GUIButton {
 public:
  CountingButton() : GUIButton(nullptr, {100, 100}, {1, 3}, {16, 16}) {}
  void OnClick() override { ++clicks; }
  int clicks = 0;
};

using ButtonTest = test_support::WidgetTest;

// Each case presses at 105,105 and then moves. A click counts only when the release point is over
// the button, whatever happened in between.
TEST_F(ButtonTest, ClicksOnlyWhenLetGoOverTheButton) {
  struct Case {
    const char* what;
    std::vector<Point> moves;
    int clicks;
  };
  const Case cases[] = {
      {"press and release in place", {}, 1},
      {"dragged off", {{90, 90}}, 0},
      {"dragged off and back", {{90, 90}, {115, 115}}, 1},
      {"released on the right edge, outside", {{116, 105}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingButton button;
    button.OnMouseDown(0, {105, 105});
    EXPECT_TRUE(button.IsPressed());
    for (Point move : c.moves) {
      button.OnMouseMove(move);
      // The pressed state follows the pointer: it drops when dragged off and returns when dragged
      // back, which is why the third case still clicks.
      EXPECT_EQ(button.IsPressed(), button.HitTest(move));
    }
    // The release is at the last move, or at the press point when there were none; OnMouseUp
    // returns false in every case here.
    EXPECT_FALSE(button.OnMouseUp(c.moves.empty() ? Point{105, 105} : c.moves.back()));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(button.clicks, c.clicks);
  }
}

// The last argument 1 picks a button other than the left one used elsewhere. The test name calls
// it a right press, and it neither clicks nor leaves the button pressed.
TEST_F(ButtonTest, RightPressesDoNothing) {
  CountingButton button;
  Click(button, {105, 105}, {}, 1);
  EXPECT_EQ(button.clicks, 0);
  EXPECT_FALSE(button.IsPressed());
}

TEST_F(ButtonTest, ToolButtonNamesItsToolAndChoosesIt) {
  // Choosing is seen through the command log: a click sends SetTool to ToolManager with the tool's
  // name.
  ToolButton button(tools::kMove, nullptr, {0, 0}, {4, 1}, {24, 24});
  EXPECT_EQ(button.GetTypeName(), "Move");
  Click(button, {5, 5});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"ToolManager:SetTool:tMove"}));
}

TEST_F(ButtonTest, ToolMultiButtonShowsTheToolInUseFromItsList) {
  using namespace tools;
  const int32_t list[] = {kAddCurve, kRedrawCurve, kDrawDetails, kStraightenCurve, kTrimCurve};
  ToolMultiButton button(gui, list, nullptr, {0, 0}, {24, 24});
  struct Case {
    int32_t current;
    bool object, curve;
    int shown;
    const char* tip;
  };
  // Shown is an index into the list: Draw Details is 2 and Trim Curve 4. Move, absent from the
  // list, falls back to entry 0 and that entry's tip.
  const Case cases[] = {
      {kDrawDetails, true, true, 2, "Draw Details"},
      // Trim acts as Select without a curve: the effective tool is not in the list, the current one is.
      {kTrimCurve, true, false, 4, "Trim Curve"},
      {kMove, true, false, 0, "Add Curve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    tools.SetCurrentTool(c.current);
    context.selection = {c.object, c.curve, false};
    // Called after both the tool and the selection are set; its result is not used, and the button
    // is read afterwards.
    tools.CurrentToolState();
    EXPECT_EQ(button.GetCurrent(), c.shown);
    EXPECT_EQ(button.GetTypeName(), c.tip);
  }
}

TEST_F(ButtonTest, ToolMultiButtonPicksTheRowUnderTheRelease) {
  const int32_t list[] = {tools::kCreateLathe, tools::kCreateLine, tools::kCreateLoft};
  struct Case {
    const char* what;
    std::vector<Point> moves;
    std::vector<std::string> sent;
  };
  // Releases at y 110, 130 and 150 fall in the first, second and third rows, while x 140 is beside
  // the column.
  const Case cases[] = {
      {"a quick click picks the first row, which covers the button", {}, {"ToolManager:SetTool:tCLathe"}},
      {"dragged to the second row", {{110, 130}}, {"ToolManager:SetTool:tCLine"}},
      {"dragged to the third row", {{110, 130}, {110, 150}}, {"ToolManager:SetTool:tCLoft"}},
      {"let go beside the column", {{140, 130}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolMultiButton button(gui, list, nullptr, {100, 100}, {24, 24});
    button.OnMouseDown(0, {110, 110});
    // The press makes the button the active popup at once, before any column is shown.
    EXPECT_EQ(gui.ActivePopup(), &button);
    EXPECT_FALSE(button.IsOpen()) << "a tool column opens once dragged";
    for (Point move : c.moves) button.OnMouseMove(move);
    EXPECT_EQ(button.IsOpen(), !c.moves.empty());
    button.OnMouseUp(c.moves.empty() ? Point{110, 110} : c.moves.back());
    // Every release, wherever it lands, clears the popup and closes the column.
    EXPECT_EQ(gui.ActivePopup(), nullptr);
    EXPECT_FALSE(button.IsOpen());
    EXPECT_EQ(TakeLog(), c.sent);
  }
}

}  // namespace
