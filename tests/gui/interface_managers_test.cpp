// The interface managers built beside an activity: published, reached by keys and menu seams, and
// disconnected again when they go.
#include "gui/interface_managers.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/activity.h"
#include "platform/host/virtual_keys.h"
#include "draw/view_camera.h"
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

TEST(InterfaceManagers, PressInAViewHandsItTheDragUntilTheManagersGo) {
  g_guiFrame = {};
  g_screenLayout.viewArea = {0, 0, 400, 300};
  PlainActivity activity;
  InputHandler& input = activity.Input();
  {
    InterfaceManagers managers(activity, nullptr);
    managers.Startup(MakePlainView);
    // The start layout has four views; the perspective view holds the top right quarter.
    View* perspective = managers.Gui().GetView(View::kPerspective);
    ASSERT_NE(perspective, nullptr);
    EXPECT_TRUE(managers.Gui().Seams().listenerCaptured && !managers.Gui().Seams().listenerCaptured());

    input.OnMouseDown(0, {300, 100});
    EXPECT_EQ(input.Capture(), perspective->GetDragListener());
    EXPECT_TRUE(perspective->IsDragging());
    EXPECT_TRUE(managers.Gui().Seams().listenerCaptured()) << "the cursor stays while a drag is captured";
    input.OnMouse(platform::mk::kLeftButton, {150, 250});
    EXPECT_EQ(perspective->Total(), (platform::Point{-150, 150})) << "the drag follows the mouse out of the view";
    input.OnMouseUp(0, {150, 250});
    EXPECT_FALSE(perspective->IsDragging());
    EXPECT_EQ(input.Capture(), nullptr);

    input.OnMouseDown(0, {300, 100});
    EXPECT_NE(input.Capture(), nullptr);
  }
  EXPECT_EQ(input.Capture(), nullptr) << "no listener outlives its view";
  EXPECT_FALSE(input.Seams().listenerAt);
}

}  // namespace
