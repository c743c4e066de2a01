// Tests of the helpers every dialog host shares.
#include "platform/host/dialogs.h"

#include <gtest/gtest.h>

#include "platform/status.h"

namespace platform {
namespace {

// Entries alternate a name and a ';'-separated pattern list; empty patterns are dropped and a
// closing "||" is allowed. A name with nothing after it, an empty pattern list or an empty string
// yields no filters at all.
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

// The extension is added only when the last path component has no dot, so the dot in "dir.v2" does
// not count. An empty extension or an empty path comes back unchanged.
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
  // The three trailing numbers are the value, the minimum and the maximum, as the range messages
  // below show.
  const FormField check{"Scene", "Adaptive AA", FormField::Kind::Check, 1, 0, 1};
  const FormField whole{"Anti-Aliasing", "Max # Samples", FormField::Kind::Integer, 64, 0, 100000};
  const FormField number{"Camera", "Lens Size", FormField::Kind::Number, 0.01, 0, 1000000};
  const FormField divisions{"", "# Divisions", FormField::Kind::Integer, 4, 1, 12};
  EXPECT_EQ(FormValueText(check), "1");
  EXPECT_EQ(FormValueText(whole), "64");
  // Values print in their shortest form, so 0.01 reads as "0.01" and 64 has no decimals.
  EXPECT_EQ(FormValueText(number), "0.01");
  const std::string wholeRange = "Please enter an integer between 0 and 100000.";
  const std::string numberRange = "Please enter a number between 0 and 1000000.";
  const std::string divisionsRange = "Please enter an integer between 1 and 12.";
  // An empty message means the text must parse to exactly `value`. Integer boxes report text that
  // is not an integer separately from range errors. Number boxes give the range message for any
  // bad text, including nan, inf, hex and 1e400. An integer too large to hold, such as twenty
  // nines, also gets the range message, and surrounding spaces are trimmed.
  const struct {
    const FormField& field;
    const char* text;
    double value;
    std::string message;
  } cases[] = {
      {check, "0", 0, ""},
      {check, "1", 1, ""},
      {check, "2", 0, "Please enter 0 or 1."},
      {check, "yes", 0, "Please enter 0 or 1."},
      {whole, "100000", 1e5, ""},
      {whole, "100001", 0, wholeRange},
      {whole, "-1", 0, wholeRange},
      {whole, "2.5", 0, "Please enter an integer."},
      {divisions, "1", 1, ""},
      {divisions, " 12 ", 12, ""},
      {divisions, "-3", 0, divisionsRange},
      {divisions, "13", 0, divisionsRange},
      {divisions, "99999999999999999999", 0, divisionsRange},
      {divisions, "", 0, "Please enter an integer."},
      {divisions, "4x", 0, "Please enter an integer."},
      {divisions, "four", 0, "Please enter an integer."},
      {number, " 0.25 ", 0.25, ""},
      {number, "1e6", 1e6, ""},
      {number, "-0.001", 0, numberRange},
      {number, "nan", 0, numberRange},
      {number, "inf", 0, numberRange},
      {number, "0.5x", 0, numberRange},
      {number, "", 0, numberRange},
      // One reading for both kinds of box: a sign may lead, and only one.
      {whole, "+8", 8, ""},
      {number, "+5", 5, ""},
      {whole, " -0 ", 0, ""},
      {number, "-0", 0, ""},
      {number, ".5", 0.5, ""},
      {number, "5.", 5, ""},
      {number, "+-5", 0, numberRange},
      {whole, "-+5", 0, "Please enter an integer."},
      {whole, "++8", 0, "Please enter an integer."},
      {number, "+ 5", 0, numberRange},
      {number, "+inf", 0, numberRange},
      {number, "0x10", 0, numberRange},
      {number, "1e400", 0, numberRange},
      {whole, "1e2", 0, "Please enter an integer."},
      {whole, "8.", 0, "Please enter an integer."},
  };
  for (const auto& c : cases) {
    const ::Result<double> result = ParseFormValue(c.field, c.text);
    if (c.message.empty()) {
      ASSERT_TRUE(result) << c.text << ": " << result.reason();
      // Doubles are compared exactly, so each accepted text must parse to the precise value
      // listed.
      EXPECT_EQ(result.value(), c.value) << c.text;
    } else {
      EXPECT_FALSE(result) << c.text;
      EXPECT_EQ(result.reason(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace platform
