// The application's commands: the About box, closing through the exit prompt, and help.
#include "core/app_commands.h"

#include <filesystem>
#include <system_error>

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

namespace {

constexpr const char* kUserGuide = "UserGuide.html";
constexpr const char* kUserGuideCaption = "User Guide";

// The guide in the desktop's browser, or why it is not shown.
Status ShowUserGuide(CKelpaApp& app, const std::filesystem::path& guide) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(guide, ignored)) return Status::Error("it is missing");
  return app.Host().OpenHelp(guide);
}

// The guide beside the program; a guide that is missing, or that the desktop cannot show, is reported with
// where it is, so it can be opened by hand.
void OpenUserGuide(CKelpaApp& app) {
  const std::filesystem::path guide = platform::ProgramFolder() / kUserGuide;
  const Status shown = ShowUserGuide(app, guide);
  if (shown) return;
  platform::GetDialogHost().ShowMessage("Cannot open the user guide " + guide.string() + ": " + shown.reason() + ".",
                                        kUserGuideCaption, platform::MessageButtons::Ok,
                                        platform::MessageIcon::Warning);
}

}  // namespace

bool HandleAppCommand(CKelpaApp& app, int id) {
  switch (id) {
    case app_command::kAbout:
      platform::GetDialogHost().ShowAbout(kProductName, kVersionText);
      return true;
    case app_command::kExit:
      if (app.ConfirmExit()) app.Host().Quit(0);
      return true;
    case app_command::kHelpContents:
      OpenUserGuide(app);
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
