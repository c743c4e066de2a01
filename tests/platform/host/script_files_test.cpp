// Tests of the headless answers and events readers.
#include "platform/host/headless/script_files.h"

#include <gtest/gtest.h>

namespace platform::headless {
namespace {

// The text has nine lines, but the comment and blank lines are skipped, so seven answers remain.
// The "cancel\r\n" line still reads as Cancel at index 2, which shows that a trailing carriage
// return is dropped.
TEST(ScriptFilesTest, ReadsEveryAnswerKind) {
  const ::Result<std::vector<Answer>> result =
      ParseAnswers("yes\nno\n# comment\n\ncancel\r\nok\nfile /tmp/my doc.klp\ncolour 1,2,255\ntext two words\n", "a");
  ASSERT_TRUE(result) << result.reason();
  ASSERT_EQ(result.value().size(), 7u);
  EXPECT_EQ(result.value()[2].kind, Answer::Kind::Cancel);
  // The path after 'file' is the rest of the line, so its inner space survives.
  EXPECT_EQ(result.value()[4].text, "/tmp/my doc.klp");
  EXPECT_EQ(result.value()[5].colour, (RgbColour{1, 2, 255}));
  EXPECT_EQ(result.value()[6].text, "two words");
}

// A '#' inside a line does not start a comment. Each fields item is split on ';', and the label
// and value are trimmed around the '='. A trailing ';' adds no item.
TEST(ScriptFilesTest, ProgressCancelAndFormAnswers) {
  const ::Result<std::vector<Answer>> result = ParseAnswers(
      "cancel at Progress: 50/100\nfields Max # Samples=4; Lens Size (Larger => More Blur) = 0.5 ;\n", "a");
  ASSERT_TRUE(result) << result.reason();
  ASSERT_EQ(result.value().size(), 2u);
  EXPECT_EQ(result.value()[0].kind, Answer::Kind::CancelAt);
  EXPECT_EQ(result.value()[0].text, "Progress: 50/100");
  EXPECT_EQ(result.value()[1].kind, Answer::Kind::Fields);
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // The second label keeps the '=' of "=>", so the item is not cut at its first '='.
  EXPECT_EQ(result.value()[1].fields, (Fields{{"Max # Samples", "4"}, {"Lens Size (Larger => More Blur)", "0.5"}}));
}

// Each error names the file exactly as given and the 1-based line that failed. For example,
// "maybe" on the second line gives "answers:2".
TEST(ScriptFilesTest, RejectsMalformedAnswersWithLineNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"yes\nmaybe\n", "answers:2: unknown answer 'maybe'"},
      {"file\n", "answers:1: 'file' needs a path"},
      {"colour 1,2\n", "answers:1: 'colour' needs R,G,B each 0 to 255"},
      {"colour 1,2,256\n", "answers:1: 'colour' needs R,G,B each 0 to 255"},
      {"yes please\n", "answers:1: 'yes' takes nothing after it"},
      {"cancel now\n", "answers:1: 'cancel' takes nothing after it"},
      {"cancel at\n", "answers:1: 'cancel at' needs the status text to cancel at"},
      {"fields\n", "answers:1: 'fields' needs LABEL=VALUE items separated by ';'"},
      {"fields A=1; B\n", "answers:1: 'fields' needs LABEL=VALUE items separated by ';'"},
      {"fields =1\n", "answers:1: 'fields' needs LABEL=VALUE items separated by ';'"},
  };
  // reason() is compared on every case, so each malformed text must yield a failed Result.
  for (const auto& c : cases) EXPECT_EQ(ParseAnswers(c.text, "answers").reason(), c.error) << c.text;
}

// Keys can be given in decimal, in hex or as a letter. The letter 'a' reads as 0x41, the same code
// as 65 and 0x41.
TEST(ScriptFilesTest, ReadsEveryEventKind) {
  const ::Result<std::vector<Event>> result = ParseEvents(
      "key down 65\nkey up 0x41\nkey down a\nmouse move 3 4\nmouse down right 5 6\nmouse up middle 7 8\n"
      "wheel -2 9 10\nmenu 32771\ncommand !Scene:Delete:Selected\nresize 640 480\nclose\n"
      "frame /tmp/a b.bmp\ntimers\ncancel\nmouse leave\n",
      "e");
  ASSERT_TRUE(result) << result.reason();
  ASSERT_EQ(result.value().size(), 15u);
  EXPECT_EQ(std::get<KeyEvent>(result.value()[1]).virtualKey, 0x41u);
  EXPECT_FALSE(std::get<KeyEvent>(result.value()[1]).down);
  EXPECT_EQ(std::get<KeyEvent>(result.value()[2]).virtualKey, 0x41u);
  EXPECT_EQ(std::get<MouseMoveEvent>(result.value()[3]).position, (Point{3, 4}));
  const auto& press = std::get<MouseButtonEvent>(result.value()[4]);
  EXPECT_EQ(press.button, MouseButton::Right);
  EXPECT_TRUE(press.down);
  // A negative wheel count is kept as written.
  EXPECT_EQ(std::get<WheelEvent>(result.value()[6]).notches, -2);
  EXPECT_EQ(std::get<MenuEvent>(result.value()[7]).id, 32771);
  EXPECT_EQ(std::get<CommandEvent>(result.value()[8]).line, "!Scene:Delete:Selected");
  EXPECT_EQ(std::get<ResizeEvent>(result.value()[9]).size, (Size{640, 480}));
  EXPECT_TRUE(std::holds_alternative<CloseEvent>(result.value()[10]));
  // The frame path keeps its inner space, like the answers' file path.
  EXPECT_EQ(std::get<FrameEvent>(result.value()[11]).path, "/tmp/a b.bmp");
  EXPECT_TRUE(std::holds_alternative<TimersEvent>(result.value()[12]));
  EXPECT_TRUE(std::holds_alternative<CancelEvent>(result.value()[13]));
  EXPECT_TRUE(std::holds_alternative<MouseLeaveEvent>(result.value()[14]));
}

TEST(ScriptFilesTest, RejectsMalformedEvents) {
  for (const char* line : {"key down 0", "key down 256", "key sideways 5", "mouse move 1", "mouse down left x 1",
                           "mouse down thumb 1 1", "mouse leave 1 2", "wheel 1 2", "menu", "menu x", "command",
                           "resize 0 10", "resize 10 99999", "close now", "frame", "timers 1", "cancel it", "jump 1"}) {
    const ::Result<std::vector<Event>> result = ParseEvents(line, "ev");
    EXPECT_FALSE(result) << line;
    EXPECT_TRUE(result.reason().starts_with("ev:1: ")) << line << " -> " << result.reason();
  }
}

// Form feed, vertical tab, tab and carriage return count as blank in both readers. This also holds
// before a '#' comment.
TEST(ScriptFilesTest, LinesOfOtherWhiteSpaceAreBlank) {
  for (const char* text : {"\f\n", "\v \t\n", "\r\n", "  \f# comment\n"}) {
    const ::Result<std::vector<Event>> events = ParseEvents(text, "e");
    ASSERT_TRUE(events) << text << ": " << events.reason();
    EXPECT_TRUE(events.value().empty());
    EXPECT_TRUE(ParseAnswers(text, "a")) << text;
  }
  // A leading form feed is skipped rather than making the line blank, so close is still read.
  const ::Result<std::vector<Event>> close = ParseEvents("\fclose\n", "e");
  ASSERT_TRUE(close) << close.reason();
  EXPECT_EQ(close.value().size(), 1u);
}

TEST(ScriptFilesTest, SizeNeedsBothSides) {
  Size size;
  EXPECT_TRUE(ParseSize("800x600", size));
  EXPECT_EQ(size, (Size{800, 600}));
  // Each text lacks a side, has a zero, negative or non-digit side, or is too large at 20000.
  for (const char* text : {"800", "x600", "800x", "0x600", "800x-1", "8o0x600", "20000x10"}) {
    EXPECT_FALSE(ParseSize(text, size)) << text;
  }
  // Failed parses leave the earlier 800x600 in place.
  EXPECT_EQ(size, (Size{800, 600}));
}

TEST(ScriptFilesTest, MissingFileIsReported) {
  // An unreadable file's reason is its path followed by "cannot be read".
  EXPECT_EQ(ReadEventsFile("/nonexistent/events.txt").reason(), "/nonexistent/events.txt: cannot be read");
  EXPECT_EQ(ReadAnswersFile("/nonexistent/a.txt").reason(), "/nonexistent/a.txt: cannot be read");
}

}  // namespace
}  // namespace platform::headless
