// The text-entry dialog, the error box, the About box, context menus and the mouse's screen position.
#pragma once

#include <optional>
#include <string>

#include "platform/host/host.h"

// A one-line text box titled with what it asks for ("Name", "Resolution").
class CEditTextDlg {
 public:
  explicit CEditTextDlg(std::string caption) : caption_(std::move(caption)) {}
  // Shows the dialog with the current text; true (and the new text kept) on OK.
  bool DoModal();
  std::string text;

 private:
  std::string caption_;
};

// A number typed into a box titled `caption` that starts with `shown`. Text that is not a number is refused:
// a message says so and the box asks again with what was typed. None when the box is cancelled.
std::optional<double> EnterNumber(const std::string& caption, const std::string& shown);

// An error message with OK under the program's name; nothing without a dialog host.
void ReportError(const std::string& text);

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
