// Key value table and label conversion for the GTK host.
#include "platform/host/gtk/gtk_keys.h"

#include <gdk/gdk.h>

#include "platform/host/virtual_keys.h"

namespace platform::gtk {

// Letters are folded to upper case first, so 'a' and 'A' both give vk::kA; for example GDK_KEY_c
// becomes GDK_KEY_C, giving vk::kA + 2. Digits, keypad digits and F keys are mapped by their
// offset from the first key of each run. The keypad's navigation keys share codes with the main
// keys, and any key not listed gives 0.
unsigned VirtualKeyFromKeyval(unsigned keyval) {
  const unsigned upper = gdk_keyval_to_upper(keyval);
  if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) return vk::kA + (upper - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return vk::k0 + (keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return vk::kNumpad0 + (keyval - GDK_KEY_KP_0);
  // F1 to F24 map by offset, so GDK_KEY_F5 gives vk::kF1 + 4.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return vk::kF1 + (keyval - GDK_KEY_F1);
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return vk::kBack;
    case GDK_KEY_Tab:
    // GDK reports Shift+Tab as ISO_Left_Tab, so it maps to the same code as a plain Tab.
    case GDK_KEY_ISO_Left_Tab:
      return vk::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return vk::kReturn;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return vk::kShift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return vk::kControl;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    // Both Meta keys are reported as Alt, so no separate Meta code comes out of this table.
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
      return vk::kAlt;
    case GDK_KEY_Pause:
      return vk::kPause;
    case GDK_KEY_Caps_Lock:
      return vk::kCapsLock;
    case GDK_KEY_Escape:
      return vk::kEscape;
    case GDK_KEY_space:
      return vk::kSpace;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return vk::kPageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return vk::kPageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return vk::kEnd;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return vk::kHome;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return vk::kLeft;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return vk::kUp;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return vk::kRight;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return vk::kDown;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return vk::kInsert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return vk::kDelete;
    case GDK_KEY_KP_Multiply:
      return vk::kMultiply;
    case GDK_KEY_KP_Add:
      return vk::kAdd;
    case GDK_KEY_KP_Subtract:
      return vk::kSubtract;
    case GDK_KEY_KP_Decimal:
      return vk::kDecimal;
    case GDK_KEY_KP_Divide:
      return vk::kDivide;
    case GDK_KEY_Num_Lock:
      return vk::kNumLock;
    case GDK_KEY_Scroll_Lock:
      return vk::kScrollLock;
    case GDK_KEY_semicolon:
      return vk::kSemicolon;
    // The '=' key value maps to vk::kPlus because the two share one key; the shifted '+' value has
    // no case and gives 0.
    case GDK_KEY_equal:
      return vk::kPlus;
    case GDK_KEY_comma:
      return vk::kComma;
    case GDK_KEY_minus:
      return vk::kMinus;
    case GDK_KEY_period:
      return vk::kPeriod;
    case GDK_KEY_slash:
      return vk::kSlash;
    case GDK_KEY_grave:
      return vk::kBackquote;
    case GDK_KEY_bracketleft:
      return vk::kOpenBracket;
    case GDK_KEY_backslash:
      return vk::kBackslash;
    case GDK_KEY_bracketright:
      return vk::kCloseBracket;
    case GDK_KEY_apostrophe:
      return vk::kQuote;
    default:
      return 0;
  }
}

// GDK numbers the right button 3 and the middle button 2, which is why BUTTON3 maps to the right
// button. Alt and all other modifiers are dropped.
unsigned MouseFlagsFromState(unsigned state) {
  unsigned flags = 0;
  if (state & GDK_BUTTON1_MASK) flags |= mk::kLeftButton;
  if (state & GDK_BUTTON3_MASK) flags |= mk::kRightButton;
  if (state & GDK_BUTTON2_MASK) flags |= mk::kMiddleButton;
  if (state & GDK_SHIFT_MASK) flags |= mk::kShift;
  if (state & GDK_CONTROL_MASK) flags |= mk::kControl;
  return flags;
}

// Splits at the first tab. For example, "Save &As...\tCtrl+S" gives the text "Save _As..." and the
// shortcut "Ctrl+S", "R&&D" gives "R&D", and "a_b" gives "a__b" so GTK shows a literal underscore.
// A trailing lone '&' becomes '_'.
MenuLabel ConvertMenuLabel(const std::string& label) {
  MenuLabel out;
  const std::size_t tab = label.find('\t');
  // With no tab, substr(0, npos) takes the whole label and the shortcut stays empty.
  const std::string text = label.substr(0, tab);
  if (tab != std::string::npos) out.shortcut = label.substr(tab + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out.text += '&';
        ++i;
      } else {
        out.text += '_';
      }
    } else if (c == '_') {
      out.text += "__";
    } else {
      out.text += c;
    }
  }
  return out;
}

}  // namespace platform::gtk
