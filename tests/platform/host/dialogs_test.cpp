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

TEST(DialogsTest, TypedNumbersMustBeWholeAndInRange) {
  const NumberField field{"# Divisions", 4, 1, 12};
  const struct {
    const char* text;
    std::optional<int64_t> value;
    const char* message;
  } cases[] = {
      {"1", 1, ""},
      {" 12 ", 12, ""},
      {"-3", std::nullopt, "Please enter an integer between 1 and 12."},
      {"13", std::nullopt, "Please enter an integer between 1 and 12."},
      {"99999999999999999999", std::nullopt, "Please enter an integer between 1 and 12."},
      {"", std::nullopt, "Please enter an integer."},
      {"4x", std::nullopt, "Please enter an integer."},
      {"2.5", std::nullopt, "Please enter an integer."},
      {"four", std::nullopt, "Please enter an integer."},
  };
  for (const auto& c : cases) {
    const NumberCheck checked = CheckNumberText(c.text, field);
    EXPECT_EQ(checked.value, c.value) << c.text;
    EXPECT_EQ(checked.message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace platform
