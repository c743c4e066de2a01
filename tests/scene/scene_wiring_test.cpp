// What the scene answers the layers below it: keys reach the managers, Ctrl+Z and the selection keys
// act on the document, the current view follows the mouse and the selected object regenerates.
#include <gtest/gtest.h>

#include "core/input_handler.h"
#include "core/redraw.h"
#include "core/view_types.h"
#include "draw/text_painter.h"
#include "draw/view_axes.h"
#include "gui/tools/tool_table.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/virtual_keys.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Press sends a key down and then up, since some keys act only on release; MakeLathe draws a
// stroke, creates a lathe from it and returns the selection.
class SceneWiringTest : public StartedSceneFixture {
 protected:
  void Press(unsigned key) {
    scene_.Input().OnKeyDown(key);
    scene_.Input().OnKeyUp(key);
  }
  EditItem* MakeLathe() {
    DrawStroke();
    scene_.HandleCommand("Create", "Lathe");
    return scene_.Items().GetSelected();
  }
};

TEST_F(SceneWiringTest, KeysAndLayoutsReachTheInterfaceManagers) {
  // A key down alone is enough to switch the tool.
  scene_.Input().OnKeyDown('T');
  EXPECT_EQ(scene_.Interface().Tools().CurrentTool(), tools::kMove);
  // Tab hides the panels, and the scene reports the same state as the GUI manager.
  Press(platform::vk::kTab);
  EXPECT_TRUE(scene_.Interface().Gui().PanelsHidden());
  EXPECT_TRUE(scene_.ArePanelsHidden());
  scene_.Input().OnKeyDown(platform::vk::kControl);
  EXPECT_EQ(scene_.Interface().Tools().CurrentToolState(), tools::kSelect) << "the tool manager reads held keys";
  // Control is released so that no held key changes the tool state in later steps.
  scene_.Input().OnKeyUp(platform::vk::kControl);
  scene_.SetViewLayout(view_layout::kTwo);
  EXPECT_EQ(scene_.Interface().Gui().Layout(), view_layout::kTwo);
}

TEST_F(SceneWiringTest, CtrlZUndoesOnTheReleaseOfZ) {
  MakeLathe();
  ASSERT_EQ(scene_.Items().GetObjectCount(), 1);
  scene_.Input().OnKeyDown(platform::vk::kControl);
  // With Control held, Z's key down does not undo yet.
  scene_.Input().OnKeyDown('Z');
  EXPECT_EQ(scene_.Items().GetObjectCount(), 1);
  scene_.Input().OnKeyUp('Z');
  scene_.Input().OnKeyUp(platform::vk::kControl);
  EXPECT_EQ(scene_.Items().GetObjectCount(), 0) << "the creation is undone";
  // A bare Z afterwards leaves the undo manager with no steps.
  Press('Z');
  EXPECT_EQ(scene_.GetUndoManager().Count(), 0);
}

TEST_F(SceneWiringTest, SelectionKeysToggleTheirFlagWithAnUndoStepFirst) {
  Press('L');
  EXPECT_EQ(scene_.GetUndoManager().Count(), 0) << "nothing selected, nothing sent";
  EditItem* lathe = MakeLathe();
  ASSERT_NE(lathe, nullptr);
  // Steps are counted after the lathe's creation, so only the key presses are measured.
  const int steps = scene_.GetUndoManager().Count();
  // Each key is pressed twice: the first press sets its flag, the second clears it, and each press
  // adds one undo step, four in all.
  for (const auto& [key, flag] : {std::pair{'L', 0x1u}, std::pair{'M', 0x2u}}) {
    SCOPED_TRACE(key);
    Press(static_cast<unsigned>(key));
    EXPECT_NE(lathe->GetFlags() & flag, 0u);
    Press(static_cast<unsigned>(key));
    EXPECT_EQ(lathe->GetFlags() & flag, 0u);
  }
  EXPECT_EQ(scene_.GetUndoManager().Count(), steps + 4);
  Press('L');
  // The flag is set once more so that the undo below has something to restore.
  ASSERT_NE(lathe->GetFlags() & 0x1u, 0u);
  scene_.Input().OnKeyDown(platform::vk::kControl);
  Press('Z');
  scene_.Input().OnKeyUp(platform::vk::kControl);
  EXPECT_EQ(scene_.Items().GetSelected()->GetFlags() & 0x1u, 0u) << "the step restores the flag";
}

TEST_F(SceneWiringTest, CurrentViewIsTheFirstVisibleViewUnderTheMouse) {
  // The views' cameras hold the viewports the last frame gave them.
  for (View* view : scene_.Interface().Gui().VisibleViews()) {
    const GUIManager::Fractions f = scene_.Interface().Gui().ViewFractions(view->Number());
    view->Camera().SetViewport(f.left, f.right, f.top, f.bottom);
  }
  for (View* view : scene_.Interface().Gui().VisibleViews()) {
    SCOPED_TRACE(view->ViewName());
    const PixelRect rect = view->Camera().ViewportPixelRect();
    g_mousePoint = {static_cast<int32_t>((rect.left + rect.right) / 2),
                    static_cast<int32_t>((rect.top + rect.bottom) / 2)};
    // Reset to -1 before each frame, so a value left from the previous view cannot pass.
    g_currentViewIndex = -1;
    scene_.PrepareFrame();
    EXPECT_EQ(g_currentViewIndex, view->Number());
  }
}

TEST_F(SceneWiringTest, SelectedObjectRegeneratesFromItsCurvesWhenAsked) {
  auto* lathe = dynamic_cast<MultiLineItem*>(MakeLathe());
  ASSERT_NE(lathe, nullptr);
  const float before = lathe->BoundsMax().x;
  // Adding a point to the record's curve leaves the bounds alone; only RegenerateSelected rebuilds
  // the lathe, and a point 10 past the old maximum pushes it more than 5.
  lathe->GetRecord(0).GetCurve().AddPoint({before + 10.0f, 2.0f, 0.0f});
  EXPECT_EQ(lathe->BoundsMax().x, before);
  scene_.RegenerateSelected();
  EXPECT_GT(lathe->BoundsMax().x, before + 5.0f);
}

TEST_F(SceneWiringTest, FontBuffersAreReleasedBeforeADeviceResetAndMadeAgainAfterIt) {
  // The text painter gets its buffers on a 64 by 64 recording device before the release and
  // restore cycle.
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
  ASSERT_TRUE(device);
  ASSERT_TRUE(platform::Succeeded(g_textPainter.RestoreDevice(*device)));
  ASSERT_TRUE(platform::Succeeded(g_textPainter.DrawText(2, 2, 0xFFFFFFFFu, "Front")));
  scene_.InvalidateDeviceObjects();
  EXPECT_FALSE(platform::Succeeded(g_textPainter.DrawText(2, 2, 0xFFFFFFFFu, "Front"))) << "released for the reset";
  // The reset runs between InvalidateDeviceObjects and RestoreDeviceObjects, the order under test.
  ASSERT_TRUE(platform::Succeeded(device->Reset({32, 32})));
  scene_.RestoreDeviceObjects();
  EXPECT_TRUE(platform::Succeeded(g_textPainter.DrawText(2, 2, 0xFFFFFFFFu, "Front"))) << "text shows again";
  // g_textPainter is global, so its buffers made on this test's device are released before the
  // device goes.
  g_textPainter.InvalidateDevice();
}

}  // namespace
