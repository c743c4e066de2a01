// The interface managers: published while their publication lives, and no captured listener outlives their views.
#include "gui/interface_managers.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/input_handler.h"
#include "draw/view_camera.h"
#include "platform/host/virtual_keys.h"
#include "render/elements/gui_frame.h"
#include "render/views/view.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_contexts.h"

namespace {

// Fills View's drawing hooks with nothing, so the managers can build and lay out real views in a
// test with no drawing done; only the view type handed to SetViewType is kept.
class PlainView : public View {
 public:
  using View::View;
  void SetupCamera(platform::Device&) override {}
  void DrawContent(platform::Device&) override {}
  void DrawOverlay(platform::Device&) override {}
  void SetViewType(int type) override { viewType_ = type; }
};

// The view factory handed to Startup: each view number becomes a PlainView built from that number.
std::unique_ptr<View> MakePlainView(int number) { return std::make_unique<PlainView>(number); }

// Presses reach whatever element of the published GUI manager lies under them.
class GuiListeners : public test_support::RecordingInputContext {
 public:
  // The listener starts null and is filled only through DispatchMouse on g_pGUIManager, so this
  // works only while an InterfaceGlobals has the managers published.
  InputListener* ListenerAt(platform::Point point) override {
    InputListener* listener = nullptr;
    g_pGUIManager->DispatchMouse(point, listener);
    return listener;
  }
};

using InterfaceManagersTest = test_support::ModelTest;

// `published` is declared after `managers`, so it is destroyed first; leaving the block must put
// both globals back to null.
TEST_F(InterfaceManagersTest, ArePublishedWhileTheirPublicationLives) {
  FakeTextureNames textures;
  test_support::RecordingInterfaceContext context{scene, textures};
  GuiListeners inputContext;
  InputHandler input(inputContext);
  {
    InterfaceManagers managers(context, input);
    const InterfaceGlobals published(managers.Gui(), managers.Tools());
    EXPECT_EQ(g_pGUIManager, &managers.Gui());
    EXPECT_EQ(g_pToolManager, &managers.Tools());
  }
  EXPECT_EQ(g_pGUIManager, nullptr);
  EXPECT_EQ(g_pToolManager, nullptr);
}

// A cleared frame and a 400 by 300 view area make the start layout's quarters 200 by 150, so the
// top right perspective view spans x 200 to 400 and y 0 to 150.
TEST_F(InterfaceManagersTest, PressInAViewHandsItTheDragUntilTheManagersGo) {
  g_guiFrame = {};
  g_screenLayout.viewArea = {0, 0, 400, 300};
  FakeTextureNames textures;
  test_support::RecordingInterfaceContext context{scene, textures};
  GuiListeners inputContext;
  InputHandler input(inputContext);
  {
    InterfaceManagers managers(context, input);
    const InterfaceGlobals published(managers.Gui(), managers.Tools());
    // Set before Startup, because the context's Arrangement throws while `gui` is null and its
    // cursor kind comes from this manager's hit test once it is set.
    context.gui = &managers.Gui();
    managers.Startup(MakePlainView);
    // The start layout has four views; the perspective view holds the top right quarter.
    View* perspective = managers.Gui().GetView(view_type::kPerspective);
    ASSERT_NE(perspective, nullptr);

    // (300, 100) lies inside the perspective quarter, so the press captures that view's drag
    // listener.
    input.OnMouseDown(0, {300, 100});
    EXPECT_EQ(input.Capture(), perspective->GetDragListener());
    EXPECT_TRUE(perspective->IsDragging());
    input.OnMouse(platform::mk::kLeftButton, {150, 250});
    // Worked: the drag began at (300, 100) and the mouse is now at (150, 250), so the total is
    // (150 - 300, 250 - 100) = (-150, 150).
    EXPECT_EQ(perspective->Total(), (platform::Point{-150, 150})) << "the drag follows the mouse out of the view";
    input.OnMouseUp(0, {150, 250});
    EXPECT_FALSE(perspective->IsDragging());
    EXPECT_EQ(input.Capture(), nullptr);

    // Left captured on purpose, so the check after the block shows that destroying the managers
    // releases the capture.
    input.OnMouseDown(0, {300, 100});
    EXPECT_NE(input.Capture(), nullptr);
  }
  EXPECT_EQ(input.Capture(), nullptr) << "no listener outlives its view";
}

}  // namespace
