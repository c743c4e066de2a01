// The menu command map: every menu item and accelerator as data, with its action and update state.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

class Activity;

// Where an item is shown. Context items belong to the popup menus; None items are reached by
// accelerator or not at all.
enum class MenuPlace {
  None,
  Context,
  File,
  Edit,
  Panels,
  View,
  ViewRenderMode,
  Object,
  ObjectApplyToParent,
  Curve,
  Image,
  ImageApplyChildren,
  Help,
};

// How a command acts.
enum class CommandKind {
  Operation,     // calls activity operations
  Key,           // simulates a key for the in-viewport interface
  Line,          // sends a command line through the router
  ObjectOption,  // a render option of the selected object, sent as a line
  Disabled,      // no handler: shown disabled
};

// When a command may act (and, for Enabling::ByCondition, when it is enabled).
enum class CommandCondition {
  Always,
  Selection,       // an object is selected
  OwnerCurve,      // the selected object has a selected curve item
  QuadMesh,        // the selected object is a quad mesh
  SelectedSurface  // an object with a surface is selected
};

enum class Enabling {
  Always,       // enabled whenever it has a handler
  ByCondition,  // enabled only when its condition holds
};

// A key with modifiers that sends the command on key-down.
struct CommandKey {
  unsigned virtualKey = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
};

using CommandOperation = void (*)(Activity& activity);
using CommandStateQuery = platform::MenuItemState (*)(Activity& activity);

struct CommandMapEntry {
  int id = 0;
  // With "&" before the mnemonic and "\t" before the shortcut text; empty for items in no menu.
  std::string_view label;
  MenuPlace place = MenuPlace::None;
  bool separatorBefore = false;
  std::array<CommandKey, 2> keys{};
  CommandKind kind = CommandKind::Operation;
  CommandOperation operation = nullptr;
  unsigned simulatedKey = 0;
  std::string_view line;
  // The line edits the selected object: an undo step of the selection is saved first, as the keys and the
  // views' menus do for the same edits.
  bool savesSelection = false;
  // Object options: 0 fog, 1 glow, 2 double sided; -1 hide; -2 no effect.
  int optionBit = -1;
  CommandCondition condition = CommandCondition::Always;
  Enabling enabling = Enabling::Always;
  // The check state from the activity; null leaves the item unchecked.
  CommandStateQuery state = nullptr;
};

// Every entry, menu bar items first in menu order.
std::span<const CommandMapEntry> CommandMap();
const CommandMapEntry* FindCommand(int id);

// Carries out a command id as the menu bar, an accelerator or a headless "menu ID" event would.
// False when the id is unknown, has no handler or is disabled now (nothing happens then).
bool ExecuteCommand(Activity& activity, int id);
// The enabled and check state of the id's menu item; unknown ids are disabled.
platform::MenuItemState UpdateCommand(Activity& activity, int id);

// The menu bar built from the table, and the accelerators of every entry.
platform::MenuTable BuildMenuBar();
std::vector<platform::Accelerator> BuildAccelerators();
