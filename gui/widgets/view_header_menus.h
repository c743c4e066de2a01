// The drop-down menus of a view's header: the "View" menu, the context menus that follow the tool manager's
// context, and the view-choice menus that swap this view with another.
#pragma once

#include <array>

#include "gui/widgets/activity_menu.h"

class View;

// A menu of a view header: header text in palette 2 with outline 3; flag 8 entries make the paint box and
// flag 4 entries make the view the router's listener before they run.
class ViewHeaderMenu : public ActivityMenu {
 public:
  ViewHeaderMenu(InterfaceContext& context, View& view, platform::Rect rect, std::span<const MenuEntry> entries,
                 std::string label);

  // Flag 2 entries are disabled in texture-map views.
  bool IsEntryEnabled(int entry) const override;
  void CarryOut(int entry) override;
  platform::Color HeaderTextColour() const override;
  platform::Color HeaderOutlineColour() const override;

 protected:
  ViewHeaderMenu(InterfaceContext& context, View& view, platform::Rect rect, int count, std::string label);
  View& view_;
};

// "View": background, reset and reset-all entries, headed by the view's name.
class ViewMenu : public ViewHeaderMenu {
 public:
  ViewMenu(InterfaceContext& context, View& view);
  std::string GetLabel() const override;
};

// One of the four context menus; it shows only while its kind is the tool manager's menu context (in a 3D
// view) or is the paint kind (in a texture-map view), and opens upwards from the view's bottom-right corner.
class ContextMenu : public ViewHeaderMenu {
 public:
  ContextMenu(InterfaceContext& context, View& view, MenuContext kind);
  std::string GetLabel() const override;
  bool IsHidden() const override;
  // Right-anchored: its left edge follows the length of its header text.
  platform::Rect GetRect() const override;
  platform::Point GetListPos() const override;
  MenuContext Kind() const { return kind_; }

 private:
  MenuContext kind_;
};

// The view-choice menus of a header, top to bottom: their labels and the views each offers.
struct ViewportTypeChoice {
  const char* label;
  int first, last;
};
inline constexpr std::array<ViewportTypeChoice, 3> kViewportTypeChoices = {{
    {"3D View", 0, 7},
    {"Light", 8, 9},
    {"Texture", 10, 14},
}};

// "3D View", "Light" or "Texture": the views first .. last; a choice swaps this view with the chosen one.
class ViewportTypeMenu : public ViewHeaderMenu {
 public:
  // Choice n of kViewportTypeChoices, on row n of the header's right column.
  ViewportTypeMenu(InterfaceContext& context, View& view, int choice);
  std::string GetEntryLabel(int entry) const override;
  // Views that are not built cannot be chosen.
  bool IsEntryEnabled(int entry) const override;
  void CarryOut(int entry) override;
  int GetCurrent() const override;
  // In a column at the view's top-right corner as wide as its widest label, inside the view's border.
  platform::Rect GetRect() const override;

 private:
  int first_;
};
