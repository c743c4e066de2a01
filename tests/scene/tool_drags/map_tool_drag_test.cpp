// Drags and the wheel in a texture-map view: pan and zoom keep to the map under the mouse, and the paint
// brush over a map takes the tool manager's place.
#include "scene/tool_drags/map_tool_drag.h"

#include "gui/tools/tool_table.h"
#include "render/elements/gui_frame.h"
#include "tests/scene/scene_fixture.h"

namespace {

class MapToolDragTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    UseBackBuffer(400, 300);
    g_guiFrame = {};
    scene_.Startup();
    scene_.Router().SendCommand("!PaintBox:SetActiveTexture:3");
    for (View* view : scene_.Interface().Gui().VisibleViews())
      if (view->GetViewType() == 10) map_ = dynamic_cast<TextureView*>(view);
  }
  void TearDown() override {
    ClearRedraw();
    SceneFixture::TearDown();
  }

  void Drag(std::initializer_list<platform::Point> points) {
    auto it = points.begin();
    map_->OnMouseDown(0, *it);
    for (++it; it != points.end(); ++it) map_->OnMouseMove(*it);
    map_->OnMouseUp(*(points.end() - 1));
  }

  TextureView* map_ = nullptr;
};

TEST_F(MapToolDragTest, PanKeepsTheMapPointUnderTheMouse) {
  ASSERT_NE(map_, nullptr);
  scene_.Interface().Tools().SetCurrentTool(tools::kPan);
  const TexturePoint grabbed = map_->ScreenToWholeMap(100, 100);
  Drag({{100, 100}, {120, 110}, {150, 130}});
  const TexturePoint under = map_->ScreenToWholeMap(150, 130);
  EXPECT_NEAR(under.u, grabbed.u, 1e-4f);
  EXPECT_NEAR(under.v, grabbed.v, 1e-4f);
  EXPECT_EQ(g_redraw.singleView, map_->Number());
}

TEST_F(MapToolDragTest, ZoomFollowsTheDragUpwardsAndTheWheel) {
  ASSERT_NE(map_, nullptr);
  scene_.Interface().Tools().SetCurrentTool(tools::kZoom);
  Drag({{100, 100}, {100, 80}});
  EXPECT_NEAR(map_->Zoom(), 1.1f, 1e-3f);
  map_->OnMouseWheel(2, {100, 100});
  EXPECT_NEAR(map_->Zoom(), 1.65f, 1e-3f);
  const TexturePoint before = map_->ScreenToWholeMap(60, 40);
  map_->OnMouseWheel(-1, {60, 40});
  const TexturePoint after = map_->ScreenToWholeMap(60, 40);
  EXPECT_NEAR(after.u, before.u, 1e-3f);
  EXPECT_NEAR(after.v, before.v, 1e-3f);
}

TEST_F(MapToolDragTest, ThePaintBrushStandingInForAnotherToolBecomesCurrent) {
  ASSERT_NE(map_, nullptr);
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  // Select acts as the paint brush over a map: the pointer is over the map view when the drag starts (and
  // no panel lies over it).
  scene_.Router().SendCommand("!GUIManager:HidePanels:1");
  scene_.Interface().Tools().SetCurrentTool(tools::kSelect);
  scene_.Input().OnMouse(0, {100, 100});
  Drag({{100, 100}, {110, 105}});
  EXPECT_EQ(scene_.Interface().Tools().CurrentTool(), tools::kPaintBrush);
  EXPECT_EQ(scene_.Painter().ActiveMapKind(), int(MapKind::BaseColour));
}

}  // namespace
