// The interface managers built beside an activity: published, reached by keys and menu seams, and
// disconnected again when they go.
#include "gui/interface_managers.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/activity.h"
#include "platform/host/virtual_keys.h"
#include "render/gui_frame.h"
#include "render/view.h"

namespace {

class PlainActivity : public Activity {
 public:
  void FrameStep() override {}
  void RenderAll() override {}
  void RenderExtra(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};

class PlainView : public View {
 public:
  using View::View;
  void SetupCamera(platform::Device&) override {}
  void DrawContent(platform::Device&) override {}
  void DrawOverlay(platform::Device&) override {}
  void SetViewType(int type) override { viewType_ = type; }
};

std::unique_ptr<View> MakePlainView(int number) { return std::make_unique<PlainView>(number); }

TEST(InterfaceManagers, KeysAndMenusReachTheManagersWhileTheyLive) {
  g_guiFrame = {};
  PlainActivity activity;
  {
    InterfaceManagers managers(activity, nullptr);
    managers.Startup(MakePlainView);
    EXPECT_EQ(g_pGUIManager, &managers.Gui());
    EXPECT_EQ(g_pToolManager, &managers.Tools());

    activity.Input().OnKeyDown('T');
    EXPECT_EQ(managers.Tools().CurrentTool(), tools::kMove) << "the key's line reaches the tool manager";
    activity.Input().OnKeyDown(platform::vk::kTab);
    activity.Input().OnKeyUp(platform::vk::kTab);
    EXPECT_TRUE(managers.Gui().PanelsHidden()) << "Tab hides the panels through the router";

    activity.Input().OnKeyDown(platform::vk::kControl);
    EXPECT_EQ(managers.Tools().CurrentToolState(), tools::kSelect) << "the tool manager reads the held keys";

    ASSERT_TRUE(activity.Seams().setViewLayout);
    activity.Seams().setViewLayout(1);
    EXPECT_EQ(managers.Gui().Layout(), 1);
    activity.SetRedrawFlags(redraw::kScene);
    EXPECT_EQ(GUIManager::RedrawFlags() & redraw::kScene, redraw::kScene);
  }
  EXPECT_EQ(g_pGUIManager, nullptr);
  EXPECT_EQ(g_pToolManager, nullptr);
  EXPECT_FALSE(activity.Seams().setViewLayout);
  EXPECT_FALSE(activity.Router().Seams().findViewByName);
  EXPECT_FALSE(activity.Input().Seams().arePanelsHidden);
  activity.Input().OnKeyUp(platform::vk::kTab);
}

}  // namespace
