// The "Edit text" dialog, the About box, context menus and the mouse's screen position.
#pragma once

#include <optional>
#include <string>

#include "platform/host/host.h"

class CEditTextDlg {
 public:
  static constexpr const char* kCaption = "Edit text";
  // Shows the dialog with the current text; true (and the new text kept) on OK.
  bool DoModal();
  std::string text;
};

void ShowAboutBox();

// The context menus, submenus in order: "Edit Lathe", "Main", "Window", "Edit Curve", "Edit Line",
// "Properties", "Window Fullscreen", "Paint", "Temp", "Groups"; set by the activity with its
// command map.
void SetPopupMenus(platform::MenuTable submenus);
// Shows the submenu at `position` 16 pixels right of the mouse and sends the chosen command to
// the frame. The chosen id, or none.
std::optional<int> ShowPopupMenu(int position);

// The render area's screen origin plus the input handler's mouse position.
platform::Point GetMouseScreenPoint();
