// The status title and its countdown, and the frames that command lines and menu choices asking for a
// redraw get.
#include "core/status_title.h"

#include "command_test_doubles.h"
#include "shell_fixture.h"

namespace {

TEST_F(ShellTest, AHeldTitleOutlastsThatManyStatusTitles) {
  Build();
  host->Run(*frame);
  ShowStatusTitle("first");
  EXPECT_EQ(host->Title(), "first");
  ShowHeldTitle("held", 2);
  ShowStatusTitle("dropped");
  ShowStatusTitle("dropped too");
  EXPECT_EQ(host->Title(), "held");
  ShowStatusTitle("shown");
  EXPECT_EQ(host->Title(), "shown");
}

// A target that asks for a redraw, or not, as its verb says.
class RedrawingTarget : public CommandTarget {
 public:
  void HandleCommand(const std::string& verb, const std::string&) override {
    if (verb == "Redraw") AddRedrawFlags(redraw::kScene);
  }
  std::string GetName() override { return "Redrawing"; }
};

TEST_F(ShellTest, ALineThatAsksForARedrawGetsItsFrame) {
  Build();
  host->Run(*frame);
  RedrawingTarget target;
  router.RegisterTarget("Redrawing", &target);
  router.SendCommand("!Redrawing:Nothing:");
  EXPECT_FALSE(app->RenderRequested());
  router.SendCommand("!Redrawing:Redraw:");
  EXPECT_TRUE(app->RenderRequested());
}

TEST_F(ShellTest, AMenuChoiceThatAsksForARedrawGetsItsFrame) {
  Build();
  host->Run(*frame);
  frame->OnCommand(32800);
  EXPECT_FALSE(app->RenderRequested());
  AddRedrawFlags(redraw::kViews);
  frame->OnCommand(32800);
  EXPECT_TRUE(app->RenderRequested());
  EXPECT_EQ(menu.ids, (std::vector<int>{32800, 32800}));
}

}  // namespace
