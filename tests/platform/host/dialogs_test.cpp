// Tests of the helpers every dialog host shares.
#include "platform/host/dialogs.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DialogsTest, FilterStringSplitsIntoNamedPatternLists) {
  EXPECT_EQ(
      ParseFilterString("Kelpa Files (*.klp)|*.klp|Images|*.jpg;*.bmp;;*.png|All Files (*.*)|*.*||"),
      (std::vector<FileFilter>{
          {"Kelpa Files (*.klp)", {"*.klp"}}, {"Images", {"*.jpg", "*.bmp", "*.png"}}, {"All Files (*.*)", {"*.*"}}}));
  EXPECT_EQ(ParseFilterString("Text|*.txt"), (std::vector<FileFilter>{{"Text", {"*.txt"}}}));
  for (const char* bad : {"", "|", "||", "Name only", "Name||*.x|"}) {
    EXPECT_TRUE(ParseFilterString(bad).empty()) << bad;
  }
}

TEST(DialogsTest, DefaultExtensionOnlyWhenNameHasNone) {
  const struct {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"scene", "klp", "scene.klp"},
      {"scene.klp", "klp", "scene.klp"},
      {"scene.obj", "klp", "scene.obj"},
      {"dir.v2/scene", "klp", "dir.v2/scene.klp"},
      {"scene", "", "scene"},
      {"", "klp", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(DialogsTest, FormValuesAreReadWithinTheirKindAndRange) {
  const FormField check{"Scene", "Adaptive AA", FormField::Kind::Check, 1, 0, 1};
  const FormField whole{"Anti-Aliasing", "Max # Samples", FormField::Kind::Integer, 64, 0, 100000};
  const FormField number{"Camera", "Lens Size", FormField::Kind::Number, 0.01, 0, 1000000};
  EXPECT_EQ(FormValueText(check), "1");
  EXPECT_EQ(FormValueText(whole), "64");
  EXPECT_EQ(FormValueText(number), "0.01");
  const struct {
    const FormField& field;
    const char* text;
    double value;  // -1: refused
  } cases[] = {
      {check, "0", 0},       {check, " 1 ", 1},   {check, "2", -1},    {check, "yes", -1},   {whole, "100000", 1e5},
      {whole, "100001", -1}, {whole, "2.5", -1},  {whole, "-1", -1},   {whole, "", -1},      {number, "0.25", 0.25},
      {number, "1e6", 1e6},  {number, "nan", -1}, {number, "inf", -1}, {number, "0.5x", -1}, {number, "-0.001", -1},
  };
  for (const auto& c : cases) {
    const FormValueResult result = ParseFormValue(c.field, c.text);
    if (c.value < 0) {
      EXPECT_TRUE(result.error.starts_with(c.field.label + ": enter ")) << c.text << " -> " << result.error;
    } else {
      EXPECT_EQ(result.error, "") << c.text;
      EXPECT_EQ(result.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(ParseFormValue(whole, "x").error, "Max # Samples: enter a whole number from 0 to 100000");
  EXPECT_EQ(ParseFormValue(number, "x").error, "Lens Size: enter a number from 0 to 1000000");
}

}  // namespace
}  // namespace platform
