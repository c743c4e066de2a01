// The scene's view layouts and the camera of the view under the mouse: four views, one view, the material
// editor's view, choosing, flipping and resetting a view; and the material pasted between objects.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "core/activity_options.h"
#include "core/redraw.h"
#include "core/render_flags.h"
#include "draw/view_axes.h"
#include "modelling/surface_items/multi_line_item.h"
#include "tests/scene/scene_fixture.h"

namespace {

using Fractions = GUIManager::Fractions;

// Tests run on a scene the fixture has already started, and the helpers read views through the GUI
// manager, so each check sees the layout the scene's commands left.
class SceneViewsTest : public StartedSceneFixture {
 protected:
  GUIManager& Gui() { return scene_.Interface().Gui(); }

  // The visible views in screen order.
  std::vector<int> Visible() {
    std::vector<int> numbers;
    // Numbers are pushed in VisibleViews order, so comparing vectors checks the screen order as
    // well as which views show.
    for (View* view : Gui().VisibleViews()) numbers.push_back(view->Number());
    return numbers;
  }

  // The mouse over the middle of view n, with every visible camera set up as the last frame left it.
  void MouseOver(int n) {
    // Each visible camera takes its viewport from the GUI fractions and rebuilds its transforms
    // before the pixel rect is read; otherwise ViewportPixelRect reports what the camera held
    // earlier, and the mouse could land outside view n's current place.
    for (View* view : Gui().VisibleViews()) {
      const Fractions f = Gui().ViewFractions(view->Number());
      view->Camera().SetViewport(f.left, f.right, f.top, f.bottom);
      view->Camera().SetupTransforms();
    }
    const PixelRect rect = Gui().GetView(n)->Camera().ViewportPixelRect();
    // Integer midpoint of the viewport: a rect from 200 to 400 across and 0 to 150 down puts the
    // mouse at (300, 75).
    g_mousePoint = {int32_t((rect.left + rect.right) / 2), int32_t((rect.top + rect.bottom) / 2)};
  }

  ViewCamera& Camera(int n) { return Gui().GetView(n)->Camera(); }
};

// These are compared with EXPECT_EQ, so all four fractions, the thirds included, must equal
// exactly what the GUI manager computes.
constexpr Fractions kWhole{0, 0, 1, 1};
constexpr Fractions kMaterialEditor{1.0f / 3, 0, 2.0f / 3, 0.5f};

TEST_F(SceneViewsTest, TheLayoutsShowFourViewsOrTheMarkedViewAloneOrInTheMaterialEditor) {
  // The started scene shows four views in this order.
  EXPECT_EQ(Visible(),
            (std::vector<int>{view_type::kPerspective, view_type::kTop, view_type::kLeft, view_type::kFront}));
  // Without a marked view the perspective view fills the window and is marked.
  scene_.FullWindowLayout();
  EXPECT_EQ(Visible(), std::vector<int>{view_type::kPerspective});
  EXPECT_EQ(Gui().ViewFractions(view_type::kPerspective), kWhole);
  EXPECT_FALSE(scene_.FourViewLayoutState().checked);
  // The view under the mouse gives its place, and its mark, to the one chosen.
  MouseOver(view_type::kPerspective);
  scene_.SetView(view_type::kFront);
  EXPECT_EQ(Visible(), std::vector<int>{view_type::kFront});
  EXPECT_EQ(Gui().ViewFractions(view_type::kFront), kWhole);
  scene_.MaterialEditor();
  EXPECT_EQ(Visible(), std::vector<int>{view_type::kFront}) << "the marked view goes into the material editor";
  EXPECT_EQ(Gui().ViewFractions(view_type::kFront), kMaterialEditor);
  EXPECT_TRUE(scene_.MaterialEditorState(layout_mode::kMaterialEditor).checked);
  scene_.MaterialEditor();
  EXPECT_TRUE(scene_.FourViewLayoutState().checked) << "chosen twice, back to four views";
  // Back in four views, the order differs from the one the scene started with.
  EXPECT_EQ(Visible(),
            (std::vector<int>{view_type::kTop, view_type::kPerspective, view_type::kFront, view_type::kLeft}));
  EXPECT_EQ(Gui().ViewFractions(view_type::kLeft), (Fractions{0.5f, 0.5f, 1, 1}));
  // Bit 0 of each visible camera's extra field must be clear after the layout changes.
  for (int n : Visible()) EXPECT_EQ(Camera(n).extra & 1u, 0u) << n;
  EXPECT_NE(g_redraw.requested & redraw::kViews, 0u);
}

TEST_F(SceneViewsTest, AViewAlreadyShownIsNotChosenAgain) {
  MouseOver(view_type::kTop);
  scene_.SetView(view_type::kFront);
  // Top is under the mouse, but front is already visible, so the layout stays as it started.
  EXPECT_EQ(Visible(),
            (std::vector<int>{view_type::kPerspective, view_type::kTop, view_type::kLeft, view_type::kFront}));
  // g_mousePoint has not moved, so bottom takes top's place and top's fractions.
  scene_.SetView(view_type::kBottom);
  EXPECT_EQ(Visible(),
            (std::vector<int>{view_type::kPerspective, view_type::kBottom, view_type::kLeft, view_type::kFront}));
  EXPECT_EQ(Gui().ViewFractions(view_type::kBottom), (Fractions{0, 0, 0.5f, 0.5f}));
}

TEST_F(SceneViewsTest, FlipAndResetTurnOnlyTheViewUnderTheMouse) {
  MouseOver(view_type::kFront);
  Camera(view_type::kFront).yaw = 0.5f;
  Camera(view_type::kFront).zoom = 3;
  // ResetView acts on the camera under the mouse: yaw goes back to 0 and zoom to 1.
  scene_.ResetView();
  EXPECT_EQ(Camera(view_type::kFront).yaw, 0);
  EXPECT_EQ(Camera(view_type::kFront).zoom, 1);
  // Flipping makes the front camera a back camera turned half a turn, yaw π, while the top and
  // left cameras keep their types.
  scene_.FlipCurrentView();
  EXPECT_EQ(Camera(view_type::kFront).viewType, CameraType::Back);
  EXPECT_FLOAT_EQ(Camera(view_type::kFront).yaw, std::numbers::pi_v<float>);
  EXPECT_EQ(Camera(view_type::kTop).viewType, CameraType::Top);
  EXPECT_EQ(Camera(view_type::kLeft).viewType, CameraType::Left);
}

TEST_F(SceneViewsTest, DeletingEverythingBringsBackFourViewsWithTheirStartCameras) {
  // The full window layout hides the top view, and its yaw is changed while it is hidden, so the
  // check below shows the reset reaching a view that was not visible.
  scene_.FullWindowLayout();
  Camera(view_type::kTop).yaw = 1;
  scene_.DeleteAllObjects();
  // The four views return in the order seen after leaving the material editor, not the start
  // order.
  EXPECT_EQ(Visible(),
            (std::vector<int>{view_type::kTop, view_type::kPerspective, view_type::kFront, view_type::kLeft}));
  EXPECT_EQ(Camera(view_type::kTop).yaw, 0);
  EXPECT_EQ(scene_.LayoutMode(), layout_mode::kFourViews);
}

TEST_F(SceneViewsTest, PastedMaterialTakesTheColoursAndRenderOptionsButNotTheBaseColourMap) {
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  EditItem* source = scene_.Items().GetSelected();
  // The source gets a colour, a base colour map, a base light map and a render flag, so each can
  // be traced on the target.
  source->GetMesh()->SetColour(0, Colour{1, 0.5f, 0, 0});
  source->GetMesh()->SetTextureIndex(int(MapKind::BaseColour), 7);
  source->GetMesh()->SetTextureIndex(int(MapKind::BaseLight), 5);
  source->SetTextureMapFlags(RenderFlag::DoubleSided);
  scene_.HandleCommand("Edit", "Copy");
  DrawStroke(3);
  scene_.HandleCommand("Create", "Lathe");
  EditItem* target = scene_.Items().GetSelected();
  // The paste is checked on the new selection, so it must be a different item from the source.
  ASSERT_NE(target, source);
  // The target's own base colour map index is kept to show that the paste leaves it in place.
  const int baseColour = target->GetMesh()->GetTextureIndex(int(MapKind::BaseColour));
  scene_.PasteMaterial();
  EXPECT_EQ(target->GetMesh()->GetColour(0), (Colour{1, 0.5f, 0, 0}));
  EXPECT_EQ(target->GetMesh()->GetTextureIndex(int(MapKind::BaseLight)), 5);
  EXPECT_EQ(target->GetMesh()->GetTextureIndex(int(MapKind::BaseColour)), baseColour);
  EXPECT_EQ(target->GetTextureMapFlags(), 0x4u);
}

}  // namespace
