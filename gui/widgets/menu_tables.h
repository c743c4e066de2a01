// The static tables of the in-viewport drop-down menus: entries with flags, labels and command lines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gui/tools/tool_table.h"

// Entry flag bits.
namespace menu_flags {
inline constexpr uint32_t kNeedsObject = 0x1;    // nothing without a selected object; an undo snapshot first
inline constexpr uint32_t kOnly3D = 0x2;         // disabled in texture-map views
inline constexpr uint32_t kViewListener = 0x4;   // the menu's view becomes the router's listener first
inline constexpr uint32_t kPaintListener = 0x8;  // the paint box becomes the router's listener first
}  // namespace menu_flags

struct MenuEntry {
  uint32_t flags = 0;
  std::string_view label;
  // Sent through the router; a line without "!" goes to the current listener. Empty for separators.
  std::string_view command;

  // Labels beginning with "-" are separators: drawn as bars, never carried out.
  bool IsSeparator() const { return label.starts_with('-'); }
};

std::span<const MenuEntry> CreateGroupMenuTable();
std::span<const MenuEntry> ViewMenuTable();
std::span<const MenuEntry> ContextMenuTable(MenuContext context);
