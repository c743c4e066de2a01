// The application's own commands (About, Exit, Help) and the menu entries that send them.
#pragma once

#include <optional>

#include "platform/host/host.h"

class CKelpaApp;

namespace app_command {
inline constexpr int kAbout = 0xE140;
inline constexpr int kExit = 0xE141;
inline constexpr int kHelpContents = 0xE143;
}  // namespace app_command

inline constexpr const char* kProductName = "Kelpa";
inline constexpr const char* kVersionText = "Version 1.5";

// The menu bar until the activity brings its own menus: File with Exit, Help with Help Contents
// and About.
platform::MenuTable AppMenus();
// Handles an application command; false for ids that are not the application's.
bool HandleAppCommand(CKelpaApp& app, int id);
// The state of an application command's menu item; empty for other ids.
std::optional<platform::MenuItemState> AppCommandState(int id);
