// Drop-down menus: where the list opens, which entry a point is over, what an entry sends, and the header
// menus of the views.
#include "gui/widgets/activity_menu.h"

#include <gtest/gtest.h>

#include "draw/text_painter.h"
#include "gui/widgets/panel_menus.h"
#include "gui/widgets/view_header.h"
#include "gui/widgets/view_header_menus.h"
#include "render/views/view_3d.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;

// A texture-map view as far as the menus can tell: not a 3D view.
class FlatView : public View {
 public:
  FlatView() : View(view_type::kBaseColourMap) { viewName_ = "Base Colour"; }
  void SetupCamera(platform::Device&) override {}
  void DrawContent(platform::Device&) override {}
  void DrawOverlay(platform::Device&) override {}
  void SetViewType(int type) override { viewType_ = type; }
};

// Searches only the view's direct children and returns the first that both casts to Menu and
// passes match, or nullptr; the default match accepts any menu of that type.
template <class Menu>
Menu* FindMenu(
    const View& view, std::function<bool(const Menu&)> match = [](const Menu&) { return true; }) {
  for (const auto& child : view.Children())
    if (auto* menu = dynamic_cast<Menu*>(child.get()); menu && match(*menu)) return menu;
  return nullptr;
}

class ActivityMenuTest : public test_support::WidgetTest {
 protected:
  // Opens a menu with a press on its header, drags to `to` and lets go there.
  void Choose(ActivityMenu& menu, Point to) {
    const platform::Rect r = menu.GetRect();
    // The press lands 2 pixels inside the header's top left corner, which opens the list, followed
    // by a single move to `to` and the release there.
    Click(menu, {r.left + 2, r.top + 2}, {to});
  }
  // The middle of entry i of an open list.
  static Point EntryPoint(const ActivityMenu& menu, int entry) {
    const Point at = menu.GetListPos();
    // Entries are 18 pixels tall, so entry i is aimed at 9 pixels below its top edge and 20 pixels
    // in from the list's left edge.
    return {at.x + 20, at.y + 18 * entry + 9};
  }
  // The header is 72 by 16 at (100, 100); the Object context table supplies its entries.
  ActivityMenu objectMenu{context, nullptr, {100, 100, 172, 116}, ContextMenuTable(MenuContext::Object), "Object"};
};

TEST_F(ActivityMenuTest, ListOpensBelowTheHeaderInsideTheClientArea) {
  struct Case {
    platform::Rect header;
    int entries;
    Point expected;
  };
  // From a header at (100, 100) the list opens 10 pixels right and 24 down. A header near the
  // right edge is pulled back to 1024 - 166 = 858. One off the top left corner is clamped to (0,
  // 0). Five entries of 18 pixels near the bottom give 768 - 90 - 8 = 670. Sixty entries are too
  // tall to fit, so the list starts at y 0.
  const Case cases[] = {
      {{100, 100, 172, 116}, 5, {110, 124}}, {{1000, 100, 1072, 116}, 5, {kClientWidth - 166, 124}},
      {{-40, -40, 32, -24}, 5, {0, 0}},      {{100, 700, 172, 716}, 5, {110, kClientHeight - 90 - 8}},
      {{100, 100, 172, 116}, 60, {110, 0}},
  };
  for (const Case& c : cases) {
    struct Counted : ActivityMenu {
      // This local subclass builds the menu from an entry count n instead of a table, so each case
      // can choose how tall the list is.
      Counted(InterfaceContext& context, platform::Rect r, int n) : ActivityMenu(context, nullptr, r, n, "") {}
    } menu(context, c.header, c.entries);
    EXPECT_EQ(menu.GetListPos(), c.expected) << c.header.left << "," << c.header.top << " x" << c.entries;
  }
}

TEST_F(ActivityMenuTest, EntryUnderAPointLeavesOutTheListsLeftAndTopEdges) {
  const Point at = objectMenu.GetListPos();
  struct Case {
    Point point;
    int entry;
  };
  // The list's own left column and top row belong to no entry. x runs from at.x + 1 to at.x + 159,
  // and each entry owns 18 rows: y + 17 is still entry 0, y + 18 is entry 1, y + 89 is entry 4,
  // and y + 90 lies past the fifth and last entry.
  const Case cases[] = {
      {{at.x, at.y + 5}, MultiButton::kNone},
      {{at.x + 5, at.y}, MultiButton::kNone},
      {{at.x + 1, at.y + 1}, 0},
      {{at.x + 159, at.y + 17}, 0},
      {{at.x + 160, at.y + 5}, MultiButton::kNone},
      {{at.x + 5, at.y + 18}, 1},
      {{at.x + 5, at.y + 89}, 4},
      {{at.x + 5, at.y + 90}, MultiButton::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(objectMenu.ChoiceAt(c.point), c.entry) << c.point.x << "," << c.point.y;
}

TEST_F(ActivityMenuTest, EntriesNeedingAnObjectSendNothingWithoutOne) {
  // With no selection, entry 2 sends nothing at all. Once a group is selected, the undo snapshot
  // is logged before the paste, and the paste reaches "?SelectedObject" through ResolveIndirect.
  Choose(objectMenu, EntryPoint(objectMenu, 2));
  EXPECT_TRUE(TakeLog().empty()) << "not even the undo snapshot";
  SelectNewGroup();
  Choose(objectMenu, EntryPoint(objectMenu, 2));
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"UndoManager:SaveSelection:Paste Material", "?SelectedObject:Paste:Material"}));
}

TEST_F(ActivityMenuTest, SeparatorsAndReleasesOutsideCarryNothingOut) {
  SelectNewGroup();
  // Entry 1 is a separator, (600, 600) is outside the list, and letting go on the header chooses
  // nothing; after all three the menu is closed and no popup is active.
  Choose(objectMenu, EntryPoint(objectMenu, 1));
  Choose(objectMenu, {600, 600});
  const platform::Rect header = objectMenu.GetRect();
  Choose(objectMenu, {header.left + 5, header.top + 5});
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_FALSE(objectMenu.IsOpen());
  EXPECT_EQ(gui.ActivePopup(), nullptr);
  Choose(objectMenu, EntryPoint(objectMenu, 0));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Scene:Delete:Selected"}));
}

TEST_F(ActivityMenuTest, ViewChoiceSwapsItsViewWithTheChosenOne) {
  View& perspective = *gui.GetView(view_type::kPerspective);
  auto* choice =
      FindMenu<ViewportTypeMenu>(perspective, [](const ViewportTypeMenu& m) { return m.GetLabel() == "3D View"; });
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetTypeName(), "Viewport Type");
  // Entry 3 of the viewport type list is "Back"; choosing it further down swaps the perspective
  // view's slot to that type.
  EXPECT_EQ(choice->GetEntryLabel(3), "Back");
  // The three choice menus make one column whose labels, drawn with the font's own widths, end inside the
  // view's border.
  const int right = perspective.GetRect().right;
  for (const ViewportTypeChoice& c : kViewportTypeChoices) {
    SCOPED_TRACE(c.label);
    auto* menu =
        FindMenu<ViewportTypeMenu>(perspective, [&](const ViewportTypeMenu& m) { return m.GetLabel() == c.label; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRect().left, choice->GetRect().left);
    // The label's end, from the caption indent plus the font's width for the text, must stay at
    // least one pixel inside the view's right edge.
    EXPECT_LE(menu->GetRect().left + GUISkin::kCaptionIndent + g_textPainter.TextWidth(c.label), right - 1);
    EXPECT_GE(menu->GetRect().left, right - 80) << "still at the view's right edge";
  }
  Choose(*choice, EntryPoint(*choice, 3));
  std::vector<int> visible;
  for (View* view : gui.VisibleViews()) visible.push_back(gui.GetViewIndex(view));
  // After the swap the visible views, in order, are those with indices 3, 6, 4 and 2.
  EXPECT_EQ(visible, (std::vector<int>{3, 6, 4, 2}));
}

TEST_F(ActivityMenuTest, ContextMenusFollowTheToolContextAndOnlyPaintShowsInMapViews) {
  View& perspective = *gui.GetView(view_type::kPerspective);
  FlatView flat;
  AddViewHeader(context, flat);
  struct Case {
    const char* what;
    bool object, curve;
    int32_t tool;
    MenuContext shown3D;
  };
  // Each case sets the selection and the tool, then expects exactly one of the four context menus
  // shown in the 3D view, while the flat map view shows only Paint in every case.
  const Case cases[] = {
      {"nothing selected", false, false, tools::kSelect, MenuContext::File},
      {"an object", true, false, tools::kSelect, MenuContext::Object},
      {"a curve", true, true, tools::kSelect, MenuContext::Curve},
      {"a paint tool", true, false, tools::kPaintBrush, MenuContext::Paint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The three flags are, in order: whether an object is selected, whether a curve is selected,
    // and a third flag that is left false here.
    context.selection = {c.object, c.curve, false};
    tools.SetCurrentTool(c.tool);
    for (MenuContext kind : {MenuContext::File, MenuContext::Object, MenuContext::Curve, MenuContext::Paint}) {
      auto matches = [kind](const ContextMenu& m) { return m.Kind() == kind; };
      EXPECT_EQ(FindMenu<ContextMenu>(perspective, matches)->IsHidden(), kind != c.shown3D);
      EXPECT_EQ(FindMenu<ContextMenu>(flat, matches)->IsHidden(), kind != MenuContext::Paint);
    }
  }
  auto* file = FindMenu<ContextMenu>(perspective, [](const ContextMenu& m) { return m.Kind() == MenuContext::File; });
  const platform::Rect view = perspective.GetRect(), r = file->GetRect();
  // Right-anchored, its left edge where the header text "File" needs it.
  EXPECT_EQ(r, (platform::Rect{view.right - 20 - GUISkin::kCaptionIndent - g_textPainter.TextWidth("File"),
                               view.bottom - 16, view.right - 20, view.bottom}));
}

TEST_F(ActivityMenuTest, ViewMenuAddressesItsViewAndDisablesBackgroundsInMapViews) {
  FlatView flat;
  AddViewHeader(context, flat);
  auto* flatMenu = FindMenu<ViewMenu>(flat);
  auto* topMenu = FindMenu<ViewMenu>(*gui.GetView(view_type::kTop));
  ASSERT_TRUE(flatMenu && topMenu);
  EXPECT_EQ(topMenu->GetLabel(), "Top");
  // In the map view, entries 0 and 1 are disabled and entry 4 is enabled; in the top view, entry 0
  // is enabled and entry 3 is a separator that can never be chosen.
  EXPECT_FALSE(flatMenu->IsEntryEnabled(0));
  EXPECT_FALSE(flatMenu->IsEntryEnabled(1));
  EXPECT_TRUE(flatMenu->IsEntryEnabled(4));
  EXPECT_TRUE(topMenu->IsEntryEnabled(0));
  EXPECT_FALSE(topMenu->IsEntryEnabled(3)) << "the separator";

  auto& top = static_cast<View3D&>(*gui.GetView(view_type::kTop));
  router.SendCommand("!GUIManager:SetViewLayout:3");
  top.Camera().pitch = 0.25f;
  Choose(*topMenu, EntryPoint(*topMenu, 4));
  // 1.5707964 is π/2 as a float, so choosing entry 4 replaced the pitch of 0.25 set just before.
  EXPECT_FLOAT_EQ(top.Camera().pitch, 1.5707964f) << "\"Reset:View\" went to the view";
}

TEST_F(ActivityMenuTest, LayerMenusOfferTheLayersTheyCanChange) {
  LayerMenu layer(context, nullptr, {136, 18, 152, 34}, "", "Layer");
  ShowLayerMenu show(context, nullptr, {10, 18, 54, 34}, "Show", "Show");
  HideLayerMenu hide(context, nullptr, {104, 18, 148, 34}, "Hide", "Hide");
  // The layer menu has 32 entries labelled from "1" to "32", so each entry index is the layer
  // number and each label is that number plus one.
  EXPECT_EQ(layer.GetCount(), 32);
  EXPECT_EQ(layer.GetEntryLabel(0), "1");
  EXPECT_EQ(layer.GetEntryLabel(31), "32");
  EXPECT_EQ(layer.GetTypeName(), "Layer");
  // Every bit but bit 9 is set, so only layer 9 is hidden: Show enables only entry 9, and Hide
  // enables every entry but 9.
  context.items.SetLayerMask(~(1u << 9));
  EXPECT_TRUE(show.IsEntryEnabled(9));
  EXPECT_FALSE(show.IsEntryEnabled(8));
  EXPECT_FALSE(hide.IsEntryEnabled(9));
  EXPECT_TRUE(hide.IsEntryEnabled(8));

  Choose(layer, EntryPoint(layer, 4));
  EXPECT_TRUE(TakeLog().empty()) << "no object to move";
  // Choosing Show on 8 sends nothing because that entry is disabled, so only ShowLayer:9 and
  // HideLayer:8 are logged.
  Choose(show, EntryPoint(show, 9));
  Choose(show, EntryPoint(show, 8));
  Choose(hide, EntryPoint(hide, 8));
  SelectNewGroup()->SetLayer(2);
  // An object on layer 2 makes the header read "3" and marks entry 2 as current.
  EXPECT_EQ(layer.GetLabel(), "3");
  EXPECT_EQ(layer.GetCurrent(), 2);
  Choose(layer, EntryPoint(layer, 4));
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"Scene:ShowLayer:9", "Scene:HideLayer:8", "?SelectedObject:SetLayer:4"}));
}

TEST_F(ActivityMenuTest, ColourTypeMenuIsHeadedByTheActiveType) {
  ColourTypeMenu menu(context, nullptr, {80, 1});
  // Given only its top left corner, the menu takes a fixed size of 80 by 18.
  EXPECT_EQ(menu.GetRect(), (platform::Rect{80, 1, 160, 19}));
  painting.colourType = PaintControls::kObjectColour1;
  EXPECT_EQ(menu.GetLabel(), "Highlight");
  EXPECT_EQ(menu.GetCurrent(), 1);
  painting.colourType = 4;
  // Only types 0 to 3 have names; type 4 is past them and reads "Null".
  EXPECT_EQ(menu.GetLabel(), "Null") << "a type past the four colours";
  Choose(menu, EntryPoint(menu, 2));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"PaintBox:SetActiveColourType:2"}));
}

TEST_F(ActivityMenuTest, RenderOptionsToggleThroughTheRouter) {
  ObjectRenderOptionsMenu menu(context, nullptr, {4, 204, 154, 220});
  EXPECT_EQ(menu.GetLabel(), "") << "no object, no options";
  Choose(menu, EntryPoint(menu, 0));
  EXPECT_TRUE(TakeLog().empty());
  SelectNewLathe()->GetMesh()->SetRenderFlags(RenderFlag::Fog | RenderFlag::DoubleSided);
  // Fog and double sided give "F" and "DS", each followed by a space; a flag that is off shows as
  // ".." in its entry.
  EXPECT_EQ(menu.GetLabel(), "Options: F DS ");
  EXPECT_EQ(menu.GetEntryLabel(0), "Fog: On");
  EXPECT_EQ(menu.GetEntryLabel(1), "Glow: ..");
  // requested is cleared first, so the check below sees only the redraw bits set by the two
  // choices.
  g_redraw.requested = 0;
  Choose(menu, EntryPoint(menu, 0));
  Choose(menu, EntryPoint(menu, 1));
  // The first number is the entry and the second the new state: fog was on and becomes 0, glow was
  // off and becomes 1.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"?SelectedObject:SetTMF:0,0", "?SelectedObject:SetTMF:1,1"}));
  EXPECT_EQ(g_redraw.requested & redraw::kAll, redraw::kAll);
}

}  // namespace
