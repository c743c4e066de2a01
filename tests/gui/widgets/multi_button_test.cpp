// The grid of a multi button: where it opens, which choice a point is over, and the map buttons' grid.
#include "gui/widgets/multi_button.h"

#include <gtest/gtest.h>

#include "gui/widgets/image_map_button.h"
#include "gui/widgets/view_layout_button.h"
#include "modelling/surface_items/surface_items.h"
#include "tests/gui/widget_fixture.h"
#include "tests/support/fake_texture_names.h"

namespace {

using platform::Point;

// A grid of `columns` by `rows` 20-pixel cells under a 16-pixel button.
class GridButton : public MultiButton {
 public:
  // Choose only records its argument, and GetCurrent is fixed at 0, which is why a release on the
  // button itself chooses 0 in the release test.
  GridButton(InterfaceLayout& layout, platform::Rect rect, Grid grid, int count)
      : MultiButton(layout, nullptr, rect, grid, {20, 20}, count) {}
  void DrawChoice(platform::Device&, int, Point) override {}
  int GetCurrent() const override { return 0; }
  void DrawFace(platform::Device&, int) override {}
  void Choose(int choice) override { chosen.push_back(choice); }
  std::vector<int> chosen;
};

using MultiButtonTest = test_support::WidgetTest;

TEST_F(MultiButtonTest, ChoiceUnderAPointLeavesOutTheGridsLeftAndTopEdges) {
  GridButton button(gui, {100, 100, 116, 116}, {3, 2}, 5);
  // The list position is the centre of the 16-pixel button: 100 + 8 on each axis.
  ASSERT_EQ(button.GetListPos(), (Point{108, 108}));
  struct Case {
    Point point;
    int choice;
  };
  // Cells count from the list position with its own row and column left out: column = (x - 108) /
  // 20 for x above 108, and rows likewise. So 128 gives column 1 and 168 gives column 3 of 3,
  // which is no choice. The choice is row * 3 + column when below the count of 5: 130,130 is row
  // 1, column 1, choice 4, while 150,130 would be 5.
  const Case cases[] = {
      {{108, 120}, MultiButton::kNone},
      {{120, 108}, MultiButton::kNone},
      {{109, 109}, 0},
      {{127, 109}, 0},
      {{128, 109}, 1},
      {{167, 127}, 2},
      {{168, 127}, MultiButton::kNone},
      {{130, 130}, 4},
      {{150, 130}, MultiButton::kNone},
      {{109, 148}, MultiButton::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(button.ChoiceAt(c.point), c.choice) << c.point.x << "," << c.point.y;
}

TEST_F(MultiButtonTest, GridIsKeptInsideTheClientArea) {
  struct Case {
    platform::Rect rect;
    MultiButton::Grid grid;
    Point expected;
  };
  // A 3 by 2 grid is 60 by 40 pixels, so near the bottom right it is pulled back to end at the
  // client edge, and off the top left it stops at 0,0. A 60-column grid, 1200 pixels wide, starts
  // at x 0 while y stays at the button's centre, 18.
  const Case cases[] = {
      {{1010, 760, 1026, 776}, {3, 2}, {kClientWidth - 60, kClientHeight - 40}},
      {{-30, -30, -14, -14}, {3, 2}, {0, 0}},
      {{500, 10, 516, 26}, {60, 1}, {0, 18}},
  };
  for (const Case& c : cases) {
    GridButton button(gui, c.rect, c.grid, c.grid.columns * c.grid.rows);
    EXPECT_EQ(button.GetListPos(), c.expected);
  }
}

TEST_F(MultiButtonTest, ReleaseOnTheButtonOutsideTheGridTakesTheButtonsOwnChoice) {
  GridButton button(gui, {100, 100, 116, 116}, {3, 2}, 5);
  // The release at 100,100 is over the button but on the grid's excluded corner, so the button's
  // own choice, 0, is taken.
  Click(button, {100, 100});
  EXPECT_EQ(button.chosen, (std::vector<int>{0})) << "the grid's corner belongs to no choice";
  // Released at 200,200, over neither the button nor a cell, so nothing is chosen.
  Click(button, {105, 105}, {{200, 200}});
  EXPECT_EQ(button.chosen, (std::vector<int>{0})) << "released outside both";
  Click(button, {105, 105}, {{130, 130}});
  EXPECT_EQ(button.chosen, (std::vector<int>{0, 4}));
}

TEST_F(MultiButtonTest, LayoutChoiceZeroTogglesBetweenTheSingleViewAndTheLayoutBefore) {
  View& top = *gui.GetView(view_type::kTop);
  // The cast relies on the layout button being the top view's first child.
  ViewLayoutButton& button = static_cast<ViewLayoutButton&>(*top.Children().front());
  struct Step {
    int choice;
    int layout;
    std::vector<int> visible;
  };
  // Choice 4 shows six views and choice 0 shows view 6 alone. A second 0 returns to layout 4, the
  // one in use before, so repeating 0 toggles.
  const Step steps[] = {
      {4, 4, {0, 6, 7, 4, 2, 5}},
      {0, 0, {6}},
      {0, 4, {0, 6, 7, 4, 2, 5}},
      {0, 0, {6}},
  };
  for (const Step& step : steps) {
    button.Choose(step.choice);
    EXPECT_EQ(gui.Layout(), step.layout);
    std::vector<int> visible;
    for (View* view : gui.VisibleViews()) visible.push_back(gui.GetViewIndex(view));
    EXPECT_EQ(visible, step.visible);
  }
}

TEST_F(MultiButtonTest, MapButtonGridGrowsWithTheTextureTable) {
  struct Case {
    int textures;
    int side;
  };
  // The grid stays square: its side is the smallest, at least 3, whose square exceeds the texture
  // count. So 8 textures fit 3 by 3, while 9 need 4 by 4 and 16 need 5 by 5.
  for (const Case c : {Case{0, 3}, Case{8, 3}, Case{9, 4}, Case{15, 4}, Case{16, 5}}) {
    FakeTextureNames names;
    for (int i = 0; i < c.textures; ++i) names.Put(i, "map" + std::to_string(i) + ".bmp", {});
    context.textures = &names;
    MultiImageMapButton button(context, nullptr, {0, 0, 28, 28}, {24, 24}, 3);
    EXPECT_EQ(button.GetCount(), c.textures);
    EXPECT_EQ(button.GetGrid().columns, c.side) << c.textures;
    EXPECT_EQ(button.GetGrid().rows, c.side);
    // names dies at the end of each pass, so the context is pointed back at the fixture's table
    // before the pointer would dangle.
    context.textures = &wiring.textures;
  }
}

TEST_F(MultiButtonTest, AMapButtonShowsTheMapOfTheObjectItsMaterialNames) {
  auto make = [&](const char* name, int baseColour) {
    EditItem* lathe = context.items.AddObject(std::make_unique<LatheItem>());
    lathe->GetMesh()->SetName(name);
    lathe->GetMesh()->SetTextureIndex(int(MapKind::BaseColour), baseColour);
    return lathe;
  };
  make("Clay", 5);
  EditItem* pot = make("Pot", 2);
  context.items.SetSelected(pot);
  MultiImageMapButton button(context, nullptr, {0, 0, 28, 28}, {24, 24}, 3);
  // The pot's own mesh carries map 2. Once its material names Clay, the button shows map 5, the
  // base colour of the object named Clay, and with no selection it shows none.
  EXPECT_EQ(button.GetCurrent(), 2);
  pot->SetMaterialName("Clay");
  EXPECT_EQ(button.GetCurrent(), 5) << "drawn and painted with Clay's map";
  context.items.SetSelected(nullptr);
  EXPECT_EQ(button.GetCurrent(), MultiButton::kNone);
}

}  // namespace
