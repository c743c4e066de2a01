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

}  // namespace
}  // namespace platform
