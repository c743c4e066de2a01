// End-to-end runs of `kelpa --headless` with scripts, answers and events: what it prints to
// standard error and its exit status.
#include <sys/stat.h>

#include <iterator>
#include <sstream>
#include <string>

#include "tests/app/kelpa_run_fixture.h"

namespace {

using KelpaHeadlessTest = KelpaRunFixture;

TEST_F(KelpaHeadlessTest, DemoScriptRunsQuietlyAndSucceeds) {
  // The demo is read from the source tree, not from an installation.
  const std::string demo = (std::filesystem::path(KELPA_SOURCE_DIR) / "data" / "demo.txt").string();
  const Result result = Run("--headless '" + demo + "'");
  EXPECT_EQ(result.status, 0);
  // Beyond the playback dialog only the title speaks: the triangle count of each object built.
  const std::string start = "title: Kelpa\ndialog: Playback Control\n";
  // Anything different at the start fails here, with the whole standard error shown.
  ASSERT_TRUE(result.errors.starts_with(start)) << result.errors;
  std::istringstream rest(result.errors.substr(start.size()));
  int built = 0;
  // built counts the lines after the start. Each line must be a triangle count, and at least one
  // is needed, so a demo that builds nothing fails.
  for (std::string line; std::getline(rest, line); ++built)
    EXPECT_TRUE(line.starts_with("title:    Num Tris: ")) << line;
  EXPECT_GT(built, 0);
}

TEST_F(KelpaHeadlessTest, SoftwareRendererNoticeNamesOpenGLAndTheDriversRenderer) {
  const Result result = Run("--headless");
  EXPECT_EQ(result.status, 0);
  // An empty notice means none was shown, so the checks below do not apply.
  if (result.rendererNotice.empty()) GTEST_SKIP() << "this machine renders in hardware";
  EXPECT_NE(result.rendererNotice.find("OpenGL"), std::string::npos) << result.rendererNotice;
  // The doubled backslash matches a literal backslash followed by n in the printed text, not a
  // line break.
  EXPECT_NE(result.rendererNotice.find("the driver\\nreports ("), std::string::npos) << result.rendererNotice;
  EXPECT_EQ(result.rendererNotice.find("Direct3D"), std::string::npos) << result.rendererNotice;
}

// The notice shows on some machines only, so it takes no answer: a first "ok" goes to the form it was meant for.
TEST_F(KelpaHeadlessTest, TheRendererNoticeTakesNoAnswer) {
  // There is only one "ok". If the notice took it, the later form would find no answer left, and
  // the check for "no answer left" would catch that.
  const Result result = Run("--headless --size 320x240 --answers '" + Write("answers.txt", "ok\n") + "' --events '" +
                            Write("events.txt", std::string(kLatheEvents) + "menu 33002\n") + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("dialog: Render Options: "), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("dialog: Done!"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find("no answer left"), std::string::npos) << result.errors;
}

// The start-up registration writes the settings once, and not at all when they already hold it.
TEST_F(KelpaHeadlessTest, StartingAgainLeavesTheSettingsFileUntouched) {
  const std::filesystem::path classes = folder_ / "config" / "classes.ini";
  // The first run writes the registration, and both entries must then be in the file.
  ASSERT_EQ(Run("--headless").status, 0);
  std::ifstream in(classes);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("BasePath"), std::string::npos) << text;
  EXPECT_NE(text.find("ThumbKelpa.Extractor"), std::string::npos) << text;
  // Zero-initialised so that a failing stat leaves no stray values to compare.
  struct stat before {};
  ASSERT_EQ(stat(classes.c_str(), &before), 0);
  ASSERT_EQ(Run("--headless").status, 0);
  struct stat after {};
  ASSERT_EQ(stat(classes.c_str(), &after), 0);
  // A replacing write gives the name a new file.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The nanosecond part of the modification time must match as well, so a rewrite in place that
  // keeps the inode is still caught.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Each case writes only the files it uses, under fixed names that overwrite the previous case's
// files. The script goes last, as a plain argument.
TEST_F(KelpaHeadlessTest, RunsScriptsAnswersAndEvents) {
  const struct {
    const char* name;
    std::string script;
    std::string answers;
    std::string events;
    // 3 when the answers run out or do not fit the dialog; 0 otherwise.
    int status;
    std::string errors;
  } cases[] = {
      {"no script, no input", "", "", "", 0, "title: Kelpa\n"},
      {"about then close answered no", "", "no\n", "menu 57664\nresize 320 200\nclose\nkey down 69\n", 0,
       "title: Kelpa\ndialog: About Kelpa Version 1.5\ndialog: Do you wish to save changes before exit?\n"},
      {"cancelled close keeps going", "", "cancel\nno\n", "close\nclose\n", 0,
       "title: Kelpa\ndialog: Do you wish to save changes before exit?\n"
       "dialog: Do you wish to save changes before exit?\n"},
      {"exit prompt without an answer", "", "", "close\n", 3,
       "title: Kelpa\ndialog: Do you wish to save changes before exit?\n"
       "kelpa: no answer left for dialog: Do you wish to save changes before exit?\n"},
      {"mismatched answer", "", "file /tmp/x.klp\n", "menu 57665\n", 3,
       "title: Kelpa\ndialog: Do you wish to save changes before exit?\n"
       "kelpa: answer 'file' does not fit dialog: Do you wish to save changes before exit?\n"},
      {"script before events", "// comment\nScriptSpeed:1\n", "no\n", "menu 57665\n", 0,
       "title: Kelpa\ndialog: Playback Control\ndialog: Do you wish to save changes before exit?\n"},
  };
  for (const auto& c : cases) {
    std::string arguments = "--headless --size 640x480";
    if (!c.answers.empty()) arguments += " --answers '" + Write("answers.txt", c.answers) + "'";
    if (!c.events.empty()) arguments += " --events '" + Write("events.txt", c.events) + "'";
    if (!c.script.empty()) arguments += " '" + Write("script.txt", c.script) + "'";
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    // Standard error is compared whole, so every line, extra ones included, must match.
    EXPECT_EQ(result.errors, c.errors) << c.name;
  }
}

TEST_F(KelpaHeadlessTest, BadCommandLinesFailWithClearErrors) {
  const std::string badEvents = Write("bad_events.txt", "key down 65\nmouse move 1\n");
  const struct {
    std::string arguments;
    int status;
    std::string firstLine;
  } cases[] = {
      {"--headless --size 0x10", 2, "kelpa: --size needs WxH with sides 1 to 16384"},
      {"--headless --bogus", 2, "kelpa: unknown option --bogus"},
      {"--headless --events '" + badEvents + "'", 2, "kelpa: " + badEvents + ":2: expected 'mouse move X Y'"},
      {"--headless --answers /nonexistent/answers.txt", 2, "kelpa: /nonexistent/answers.txt: cannot be read"},
      {"--headless /nonexistent/script.txt", 1, "title: Kelpa"},
  };
  // Option and input errors exit 2 before the title is printed. A missing script exits 1 after the
  // title, so its own message is on a later line, which a separate run checks at the end.
  for (const auto& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    // When there is no newline, find gives npos and substr takes the whole text.
    EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')), c.firstLine) << c.arguments;
  }
  EXPECT_NE(Run("--headless /nonexistent/script.txt").errors.find("kelpa: cannot open the script"), std::string::npos);
}

// Each file chooser is titled with what it is for, after its kind and filter; every one is cancelled.
TEST_F(KelpaHeadlessTest, FileChoosersAreTitledWithTheirPurpose) {
  struct Case {
    const char* events;
    const char* title;
  };
  // Each case opens one chooser, and the single "cancel" closes it.
  const Case cases[] = {
      {"menu 32848\n", "): Open\n"},
      {"menu 32841\n", "): Merge\n"},
      {"menu 32847\n", "): Save\n"},
      {"menu 32961\n", "): Play Script\n"},
      {"menu 33000\n", "): Export\n"},
      {"menu 32973\n", "): Import OBJ\n"},
      {"menu 32969\n", "): Save View\n"},
      {"command !Scene:Script:Record\n", "): Record Script\n"},
      {"menu 32777\n", "): Open Older Format\n"},
      {"menu 32778\n", "): Save Older Format\n"},
      {"mouse move 700 200\nmenu 32820\n", "): Load Backdrop\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    const Result result = Run("--headless --events '" + Write("events.txt", c.events) + "' --answers '" +
                              Write("answers.txt", "cancel\n") + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    // The purpose ends the dialog's line, after the chooser's kind and filter.
    const std::size_t at = result.errors.find(c.title);
    ASSERT_NE(at, std::string::npos) << result.errors;
    // rfind finds the newline before the title. When the title is on the first line, it returns
    // npos, and adding 1 wraps to 0, the start of the text.
    const std::size_t line = result.errors.rfind('\n', at) + 1;
    // 13 and 16 are the lengths of the two prefixes, so the line must start as either an open
    // dialog or a save-as dialog.
    EXPECT_TRUE(result.errors.compare(line, 13, "dialog: Open ") == 0 ||
                result.errors.compare(line, 16, "dialog: Save As ") == 0)
        << result.errors;
  }
}

}  // namespace
