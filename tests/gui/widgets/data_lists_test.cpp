// The layer grid and the group tree list: reading the scene and the lines they send.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/widgets/group_tree_list.h"
#include "gui/widgets/layer_grid.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;

// A grid of 8 by 4 cells of 10 by 10 pixels inside a 4-pixel margin, at the origin.
class LayerGridTest : public test_support::WidgetTest {
 protected:
  // Eight columns of 10 pixels inside a 4-pixel margin give 4 + 80 + 4 = 88 pixels of width, and
  // four rows give 4 + 40 + 4 = 48 pixels of height.
  LayerGrid grid{context, nullptr, {0, 0, 88, 48}};
};

TEST_F(LayerGridTest, LayerUnderAPointAndItsTip) {
  struct Case {
    Point point;
    std::optional<int> layer;
  };
  // Layer = row * 8 + column, counting from the 4-pixel margin. (13, 13) is still cell 0. (14, 4)
  // is column 1. (20, 14) is row 1, column 1, so layer 9. (83, 43) is layer 31. x 85, y 45 and x 2
  // all fall in the margin.
  const Case cases[] = {
      {{4, 4}, 0},
      {{13, 13}, 0},
      {{14, 4}, 1},
      {{83, 43}, 31},
      {{20, 14}, 9},
      {{85, 10}, std::nullopt},
      {{10, 45}, std::nullopt},
      {{2, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    EXPECT_EQ(grid.LayerAt(c.point), c.layer);
    std::string tip;
    EXPECT_EQ(grid.GetToolTip(c.point, tip), c.layer.has_value());
    if (c.layer) {
      // The tip is the layer's number counted from 1.
      EXPECT_EQ(tip, std::to_string(*c.layer + 1));
    }
  }
}

TEST_F(LayerGridTest, ClicksShowOrHideAndRightClicksMoveTheSelection) {
  // Only layer 3 is hidden, so a left click on layer 9 hides it and a click on (34, 4), which is
  // column 3, shows layer 3.
  context.items.SetLayerMask(~(1u << 3));
  Click(grid, {20, 14});
  Click(grid, {34, 4});
  Click(grid, {86, 46});
  // The right click without a selection sends nothing, and the right click at (86, 46) is in the
  // margin, so only the second right click, on layer 9, moves the selected group.
  Click(grid, {20, 14}, {}, 1);
  SelectNewGroup();
  Click(grid, {20, 14}, {}, 1);
  Click(grid, {86, 46}, {}, 1);
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"Scene:HideLayer:9", "Scene:ShowLayer:3", "?SelectedObject:SetLayer:9"}));
}

// A list 100 pixels wide whose rows start at y 10, in a panel 200 high.
class GroupTreeListTest : public test_support::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    panel = std::make_unique<GUIPanel>(gui, "GroupsPanel", platform::Rect{0, 0, 158, 200});
    list = static_cast<GroupTreeList*>(
        panel->AddChild(std::make_unique<GroupTreeList>(context, panel.get(), platform::Rect{0, 10, 100, 0})));
    PanelPlacement placement{{0, 0, kClientWidth, kClientHeight}, {kClientWidth, kClientHeight}};
    panel->Layout(placement);
    // group A { item B, group C { item D } }, item E
    a = Add(std::make_unique<HelperGroup>(), -1);
    b = Add(std::make_unique<HelperGroup>(), a->GetItemNumber());
    c = Add(std::make_unique<HelperGroup>(), a->GetItemNumber());
    d = Add(std::make_unique<HelperGroup>(), c->GetItemNumber());
    e = Add(std::make_unique<HelperGroup>(), -1);
    // The tree is rebuilt only after all five parent numbers are set, so the rows can follow the
    // nesting.
    context.items.RebuildGroupTree();
  }
  EditItem* Add(std::unique_ptr<EditItem> item, int32_t parent) {
    item->SetParentNumber(parent);
    return context.items.AddObject(std::move(item));
  }
  std::vector<EditItem*> RowItems() const {
    std::vector<EditItem*> items;
    for (const GroupTreeList::Row& row : list->Rows()) items.push_back(row.item);
    return items;
  }
  // Rows are 14 pixels tall and start at y 10, so row k is hit 5 pixels below its top edge.
  static Point Row(int k) { return {20, 10 + 14 * k + 5}; }
  std::string Number(const EditItem* item) const { return std::to_string(item->GetItemNumber()); }

  std::unique_ptr<GUIPanel> panel;
  GroupTreeList* list = nullptr;
  EditItem *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(GroupTreeListTest, RowsWalkTheTreeAndAClosedGroupHidesItsDescendants) {
  EXPECT_EQ(RowItems(), (std::vector<EditItem*>{a, b, c, d, e}));
  EXPECT_EQ(list->Rows()[3].depth, 2);
  EXPECT_TRUE(list->Rows()[2].hasChildren);
  EXPECT_EQ(list->GetRect().bottom, 196) << "the list ends 4 pixels above the panel's bottom";
  a->SetFlag(item_flags::kClosedGroup, true);
  EXPECT_EQ(RowItems(), (std::vector<EditItem*>{a, e}));
  // With A closed, only A and E remain, so E moves up to row 1 and row 2 is empty.
  EXPECT_EQ(list->RowAt(Row(1)), 1u) << "the rows below move up";
  EXPECT_EQ(list->RowAt(Row(2)), std::nullopt);
}

TEST_F(GroupTreeListTest, ClicksSelectAndRightClicksOpenOrClose) {
  Click(*list, Row(1));
  // Row 7 is past the last of the five rows, so clicking there clears the selection.
  Click(*list, Row(7));
  c->SetFlag(item_flags::kClosedGroup, true);
  Click(*list, Row(2), {}, 1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Scene:SelectItem:" + Number(b), "Scene:Select:None",
                                                 "Scene:SelectItem:" + Number(c)}))
      << "no object is selected here, so ClosedGroup reaches no one";
  context.items.SetSelected(c);
  Click(*list, Row(2), {}, 1);
  // C was closed, so with C selected the right click sends 0 to open it again.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Scene:SelectItem:" + Number(c), "?SelectedObject:ClosedGroup:0"}));
}

TEST_F(GroupTreeListTest, DroppingReparentsTheSelectionButNeverIntoItself) {
  struct Case {
    const char* what;
    EditItem* selected;
    Point dropAt;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"onto another item", e, Row(2), {"Scene:SetParent:" + std::to_string(3)}},
      {"onto itself", e, Row(4), {}},
      {"below the last row", b, Row(8), {"Scene:SetParent:-1"}},
      {"a group onto its own descendant", a, Row(3), {}},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    context.items.SetSelected(x.selected);
    // The press at (150, 300) is outside the list's rows, and TakeLog drops whatever it sent, so
    // only the drop is checked.
    list->OnMouseDown(0, {150, 300});
    TakeLog();
    list->OnMouseMove(x.dropAt);
    list->OnMouseUp(x.dropAt);
    EXPECT_EQ(TakeLog(), x.sent);
  }
  EXPECT_EQ(c->GetItemNumber(), 3);
}

TEST_F(GroupTreeListTest, ScrollStaysAboveMinusTwoAndSnapsToRows) {
  struct Case {
    int scroll, snapped;
  };
  // Snapped rounds to the nearest multiple of 14, with halves rounding up: 6 gives 0, 7 gives 14,
  // 20 gives 14 and 21 gives 28.
  for (const Case s : {Case{-2, 0}, Case{20, 14}, Case{21, 28}, Case{6, 0}, Case{7, 14}})
    EXPECT_EQ(GroupTreeList::Snapped(s.scroll), s.snapped) << s.scroll;
  // Dragging above the list scrolls up two pixels a move, never past -2.
  list->OnMouseDown(0, Row(0));
  // Each move above the list scrolls up by 2, yet five moves still stop at -2; the release then
  // snaps -2 back to 0.
  for (int i = 0; i < 5; ++i) list->OnMouseMove({20, 0});
  EXPECT_EQ(list->Scroll(), -2);
  list->OnMouseUp({20, 0});
  EXPECT_EQ(list->Scroll(), 0);
  list->OnMouseWheel(-1, Row(0));
  EXPECT_EQ(list->Scroll(), 0) << "all five rows show: there is nothing to scroll";
}

TEST_F(GroupTreeListTest, TheWheelScrollsARowANotchBetweenTheFirstAndTheLastRow) {
  // 20 rows; 12 show whole in the 186-pixel list above its 12-pixel fade.
  for (int i = 0; i < 15; ++i) Add(std::make_unique<HelperGroup>(), -1);
  context.items.RebuildGroupTree();
  ASSERT_EQ(list->Rows().size(), 20u);
  struct Case {
    float notches;
    int scroll;
  };
  // The list is 196 - 10 = 186 tall; take away the 12-pixel fade and 174 / 14 leaves 12 whole
  // rows, so the farthest the list can scroll is 8 rows, 112 pixels. A NaN notch leaves the scroll
  // where it is, and huge notches clamp to either end.
  const Case cases[] = {
      {-1, 14},          // a notch towards the user moves the list down a row
      {3, 0},            // no blank rows above the first
      {-100, 8 * 14},    // nor an empty list below the last
      {-1, 8 * 14},      //
      {1, 7 * 14},       //
      {NAN, 7 * 14},     //
      {-1e30f, 8 * 14},  //
      {1e30f, 0},        //
  };
  for (const Case& c : cases) {
    list->OnMouseWheel(c.notches, Row(0));
    EXPECT_EQ(list->Scroll(), c.scroll) << c.notches;
  }
  list->OnMouseWheel(-100, Row(0));
  // At the farthest scroll, rows 8 to 19 show, so the twelfth visible row is row 19.
  EXPECT_EQ(list->RowAt(Row(11)), 19u) << "the last row shows last";
}

}  // namespace
