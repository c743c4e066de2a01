// The application's commands: the About box, closing through the exit prompt, and help.
#include "core/app_commands.h"

#include "core/kelpa_app.h"
#include "platform/files/program_folder.h"

platform::MenuTable AppMenus() {
  using platform::MenuEntry;
  return {
      MenuEntry::Submenu("&File", {MenuEntry::Item("E&xit", app_command::kExit)}),
      MenuEntry::Submenu("&Help", {MenuEntry::Item("&Help Contents\tF1", app_command::kHelpContents),
                                   MenuEntry::Separator(), MenuEntry::Item("&About Kelpa...", app_command::kAbout)}),
  };
}

bool HandleAppCommand(CKelpaApp& app, int id) {
  switch (id) {
    case app_command::kAbout:
      if (platform::DialogHost* dialogs = platform::GetDialogHost()) dialogs->ShowAbout(kProductName, kVersionText);
      return true;
    case app_command::kExit:
      if (app.ConfirmExit() && app.Host()) app.Host()->Quit(0);
      return true;
    case app_command::kHelpContents:
      if (app.Host()) app.Host()->OpenHelp(platform::ProgramFolder() / "UserGuide.html");
      return true;
    default:
      return false;
  }
}

std::optional<platform::MenuItemState> AppCommandState(int id) {
  if (id == app_command::kAbout || id == app_command::kExit || id == app_command::kHelpContents) {
    return platform::MenuItemState{};
  }
  return std::nullopt;
}
