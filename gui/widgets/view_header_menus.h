// The drop-down menus of a view's header: the "View" menu, the context menus that follow the tool manager's
// context, and the view-choice menus that swap this view with another.
#pragma once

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

// "3D View", "Light" or "Texture": the views first .. last; a choice swaps this view with the chosen one.
class ViewportTypeMenu : public ViewHeaderMenu {
 public:
  ViewportTypeMenu(InterfaceContext& context, View& view, platform::Point position, std::string label, int first,
                   int last);
  std::string GetEntryLabel(int entry) const override;
  // Views that are not built cannot be chosen.
  bool IsEntryEnabled(int entry) const override;
  void CarryOut(int entry) override;
  int GetCurrent() const override;
  // Anchored to the view's top-right corner.
  platform::Rect GetRect() const override;

 private:
  int first_;
};
