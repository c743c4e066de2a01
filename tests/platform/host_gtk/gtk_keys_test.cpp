// Tests of the GTK key table and menu label conversion.
#include "platform/host/gtk/gtk_keys.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/host/virtual_keys.h"

namespace platform::gtk {
namespace {

// Each row pairs a GDK keyval with its expected virtual key. Letters of either case give the
// uppercase character and digits give their own character. ISO_Left_Tab gives the same 9 as Tab.
// The dead key and VoidSymbol give 0, so keys without a mapping yield zero rather than failing.
TEST(GtkKeysTest, KeyValuesMapToVirtualKeys) {
  const struct {
    unsigned keyval;
    unsigned key;
  } cases[] = {
      {GDK_KEY_a, 'A'},          {GDK_KEY_Z, 'Z'},          {GDK_KEY_0, '0'},
      {GDK_KEY_9, '9'},          {GDK_KEY_KP_3, 0x63},      {GDK_KEY_F1, 0x70},
      {GDK_KEY_F9, 0x78},        {GDK_KEY_F12, 0x7B},       {GDK_KEY_Tab, 0x09},
      {GDK_KEY_ISO_Left_Tab, 9}, {GDK_KEY_Return, 0x0D},    {GDK_KEY_Escape, 0x1B},
      {GDK_KEY_Shift_R, 0x10},   {GDK_KEY_Control_L, 0x11}, {GDK_KEY_Alt_L, 0x12},
      {GDK_KEY_space, 0x20},     {GDK_KEY_Left, 0x25},      {GDK_KEY_Up, 0x26},
      {GDK_KEY_Right, 0x27},     {GDK_KEY_Down, 0x28},      {GDK_KEY_Delete, 0x2E},
      {GDK_KEY_Insert, 0x2D},    {GDK_KEY_Home, 0x24},      {GDK_KEY_Page_Down, 0x22},
      {GDK_KEY_KP_Add, 0x6B},    {GDK_KEY_minus, 0xBD},     {GDK_KEY_bracketleft, 0xDB},
      {GDK_KEY_BackSpace, 0x08}, {GDK_KEY_dead_acute, 0},   {GDK_KEY_VoidSymbol, 0},
  };
  // The keyval is streamed in hex into the failure message so the failing row can be found.
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromKeyval(c.keyval), c.key) << std::hex << c.keyval;
}

TEST(GtkKeysTest, ModifierStateGivesMouseFlags) {
  EXPECT_EQ(MouseFlagsFromState(GDK_BUTTON1_MASK | GDK_SHIFT_MASK), mk::kLeftButton | mk::kShift);
  EXPECT_EQ(MouseFlagsFromState(GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_CONTROL_MASK),
            mk::kMiddleButton | mk::kRightButton | mk::kControl);
  // Alt (MOD1) carries no mouse flag, so a state holding only it gives 0.
  EXPECT_EQ(MouseFlagsFromState(GDK_MOD1_MASK), 0u);
}

// A single & marks the GTK mnemonic and becomes _, while && becomes a literal &. An existing _ is
// doubled so it stays literal. Text after a tab becomes the shortcut, which is empty when there is
// no tab.
TEST(GtkKeysTest, MenuLabelsUseGtkMnemonics) {
  const struct {
    const char* label;
    const char* text;
    const char* shortcut;
  } cases[] = {
      {"&Open...\tCtrl+O", "_Open...", "Ctrl+O"},     {"Save &As...", "Save _As...", ""},
      {"Copy && Paste", "Copy & Paste", ""},          {"snake_case", "snake__case", ""},
      {"&Help Contents\tF1", "_Help Contents", "F1"},
  };
  for (const auto& c : cases) {
    const MenuLabel label = ConvertMenuLabel(c.label);
    EXPECT_EQ(label.text, c.text) << c.label;
    EXPECT_EQ(label.shortcut, c.shortcut) << c.label;
  }
}

}  // namespace
}  // namespace platform::gtk
