// GTK key values and modifier states turned into virtual-key codes and mouse flags.
#pragma once

#include <string>

namespace platform::gtk {

// The virtual key of an unshifted GTK key value; 0 for keys without one.
unsigned VirtualKeyFromKeyval(unsigned keyval);
// mk:: flags from a GDK modifier state.
unsigned MouseFlagsFromState(unsigned state);
// The menu label with "&" mnemonics in GTK's "_" form ("&&" is a literal ampersand, "_" doubled),
// and the shortcut text after "\t".
struct MenuLabel {
  std::string text;
  std::string shortcut;
};
MenuLabel ConvertMenuLabel(const std::string& label);

}  // namespace platform::gtk
