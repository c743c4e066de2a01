// Tests of the headless answers and events readers.
#include "platform/host/headless/script_files.h"

#include <gtest/gtest.h>

namespace platform::headless {
namespace {

TEST(ScriptFilesTest, ReadsEveryAnswerKind) {
  const AnswersResult result =
      ParseAnswers("yes\nno\n# comment\n\ncancel\r\nok\nfile /tmp/my doc.klp\ncolour 1,2,255\ntext two words\n", "a");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.answers.size(), 7u);
  EXPECT_EQ(result.answers[2].kind, Answer::Kind::Cancel);
  EXPECT_EQ(result.answers[4].text, "/tmp/my doc.klp");
  EXPECT_EQ(result.answers[5].colour, (RgbColour{1, 2, 255}));
  EXPECT_EQ(result.answers[6].text, "two words");
}

TEST(ScriptFilesTest, ProgressCancelAndFormAnswers) {
  const AnswersResult result = ParseAnswers(
      "cancel at Progress: 50/100\nfields Max # Samples=4; Lens Size (Larger => More Blur) = 0.5 ;\n", "a");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.answers.size(), 2u);
  EXPECT_EQ(result.answers[0].kind, Answer::Kind::CancelAt);
  EXPECT_EQ(result.answers[0].text, "Progress: 50/100");
  EXPECT_EQ(result.answers[1].kind, Answer::Kind::Fields);
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(result.answers[1].fields, (Fields{{"Max # Samples", "4"}, {"Lens Size (Larger => More Blur)", "0.5"}}));
}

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
  for (const auto& c : cases) EXPECT_EQ(ParseAnswers(c.text, "answers").error, c.error) << c.text;
}

TEST(ScriptFilesTest, ReadsEveryEventKind) {
  const EventsResult result = ParseEvents(
      "key down 65\nkey up 0x41\nkey down a\nmouse move 3 4\nmouse down right 5 6\nmouse up middle 7 8\n"
      "wheel -2 9 10\nmenu 32771\ncommand !Scene:Delete:Selected\nresize 640 480\nclose\n"
      "frame /tmp/a b.bmp\ntimers\ncancel\nmouse leave\n",
      "e");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.events.size(), 15u);
  EXPECT_EQ(std::get<KeyEvent>(result.events[1]).virtualKey, 0x41u);
  EXPECT_FALSE(std::get<KeyEvent>(result.events[1]).down);
  EXPECT_EQ(std::get<KeyEvent>(result.events[2]).virtualKey, 0x41u);
  EXPECT_EQ(std::get<MouseMoveEvent>(result.events[3]).position, (Point{3, 4}));
  const auto& press = std::get<MouseButtonEvent>(result.events[4]);
  EXPECT_EQ(press.button, MouseButton::Right);
  EXPECT_TRUE(press.down);
  EXPECT_EQ(std::get<WheelEvent>(result.events[6]).notches, -2);
  EXPECT_EQ(std::get<MenuEvent>(result.events[7]).id, 32771);
  EXPECT_EQ(std::get<CommandEvent>(result.events[8]).line, "!Scene:Delete:Selected");
  EXPECT_EQ(std::get<ResizeEvent>(result.events[9]).size, (Size{640, 480}));
  EXPECT_TRUE(std::holds_alternative<CloseEvent>(result.events[10]));
  EXPECT_EQ(std::get<FrameEvent>(result.events[11]).path, "/tmp/a b.bmp");
  EXPECT_TRUE(std::holds_alternative<TimersEvent>(result.events[12]));
  EXPECT_TRUE(std::holds_alternative<CancelEvent>(result.events[13]));
  EXPECT_TRUE(std::holds_alternative<MouseLeaveEvent>(result.events[14]));
}

TEST(ScriptFilesTest, RejectsMalformedEvents) {
  for (const char* line : {"key down 0", "key down 256", "key sideways 5", "mouse move 1", "mouse down left x 1",
                           "mouse down thumb 1 1", "mouse leave 1 2", "wheel 1 2", "menu", "menu x", "command",
                           "resize 0 10", "resize 10 99999", "close now", "frame", "timers 1", "cancel it", "jump 1"}) {
    const EventsResult result = ParseEvents(line, "ev");
    EXPECT_TRUE(result.error.starts_with("ev:1: ")) << line << " -> " << result.error;
    EXPECT_TRUE(result.events.empty()) << line;
  }
}

TEST(ScriptFilesTest, LinesOfOtherWhiteSpaceAreBlank) {
  for (const char* text : {"\f\n", "\v \t\n", "\r\n", "  \f# comment\n"}) {
    EXPECT_EQ(ParseEvents(text, "e").error, "") << text;
    EXPECT_TRUE(ParseEvents(text, "e").events.empty());
    EXPECT_EQ(ParseAnswers(text, "a").error, "") << text;
  }
  EXPECT_EQ(ParseEvents("\fclose\n", "e").events.size(), 1u);
}

TEST(ScriptFilesTest, SizeNeedsBothSides) {
  Size size;
  EXPECT_TRUE(ParseSize("800x600", size));
  EXPECT_EQ(size, (Size{800, 600}));
  for (const char* text : {"800", "x600", "800x", "0x600", "800x-1", "8o0x600", "20000x10"}) {
    EXPECT_FALSE(ParseSize(text, size)) << text;
  }
  EXPECT_EQ(size, (Size{800, 600}));
}

TEST(ScriptFilesTest, MissingFileIsReported) {
  EXPECT_EQ(ReadEventsFile("/nonexistent/events.txt").error, "/nonexistent/events.txt: cannot be read");
  EXPECT_EQ(ReadAnswersFile("/nonexistent/a.txt").error, "/nonexistent/a.txt: cannot be read");
}

}  // namespace
}  // namespace platform::headless
