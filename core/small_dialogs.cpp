// Small dialogs and the context-menu helper.
#include "core/small_dialogs.h"

#include "core/app_commands.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"

namespace {
// Holds the submenus SetPopupMenus was last given; until it is called the table is empty and
// ShowPopupMenu returns none for every position.
platform::MenuTable g_popupMenus;
}

bool CEditTextDlg::DoModal() {
  std::optional<std::string> entered = platform::GetDialogHost().EnterText(caption_, text);
  if (!entered) return false;
  // Text longer than platform::kMaxEnteredText is cut to that length; shorter text is kept whole.
  text = entered->substr(0, platform::kMaxEnteredText);
  return true;
}

std::optional<double> EnterNumber(const std::string& caption, const std::string& shown) {
  CEditTextDlg dialog(caption);
  dialog.text = shown;
  // Each pass shows the box with the last text typed, so refused text comes back to be corrected;
  // the loop ends only on a number or a cancel.
  while (dialog.DoModal()) {
    if (const std::optional<double> number = platform::ReadNumber(dialog.text)) return number;
    platform::GetDialogHost().ShowMessage(platform::kNotANumber, caption, platform::MessageButtons::Ok,
                                          platform::MessageIcon::Warning);
  }
  return std::nullopt;
}

void ReportError(const std::string& text) {
  platform::GetDialogHost().ShowMessage(text, kProductName, platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

void ShowAboutBox() { platform::GetDialogHost().ShowAbout(kProductName, kVersionText); }

void SetPopupMenus(platform::MenuTable submenus) { g_popupMenus = std::move(submenus); }

std::optional<int> ShowPopupMenu(int position) {
  // A negative position, or one past the last submenu, returns none without showing anything.
  if (position < 0 || static_cast<std::size_t>(position) >= g_popupMenus.size()) return std::nullopt;
  platform::Host& host = g_pKelpaApp->Host();
  platform::Point at = GetMouseScreenPoint();
  at.x += 16;
  const std::optional<int> chosen = host.TrackPopupMenu(g_popupMenus[position].children, at);
  // The command goes to the frame only when there is one; the chosen id is returned either way.
  if (chosen && g_pKelpaApp->Frame()) g_pKelpaApp->Frame()->OnCommand(*chosen);
  return chosen;
}

// g_mousePoint is in render-area coordinates; the host maps it to the screen.
platform::Point GetMouseScreenPoint() { return g_pKelpaApp->Host().RenderAreaToScreen(g_mousePoint); }
