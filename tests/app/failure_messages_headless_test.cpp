// End to end: every file that cannot be opened, read or written is reported in one sentence that says what
// failed and why, naming the file once.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/kelpa_run_fixture.h"

namespace {

struct FailureCase {
  const char* what;
  std::string events;   // choose the item or send the line; its dialog gets `file` as the answer
  std::string file;     // in the run's folder
  std::string message;  // the whole dialog line, "{file}" standing for the file's path
};

constexpr const char* kMissing = ": No such file or directory";

std::vector<FailureCase> FailureCases() {
  return {
      {"Open", "menu 32848\n", "missing.klp", std::string("Cannot open {file}") + kMissing + "."},
      {"Open of a folder", "menu 32848\n", "folder", "Cannot open {file}: Is a directory."},
      {"Merge", "menu 32841\n", "merged.klp", std::string("Cannot open {file}") + kMissing + "."},
      {"older-format open", "menu 32777\n", "flat.klp", std::string("Cannot open {file}") + kMissing + "."},
      {"Save", "menu 32847\n", "none/saved.klp",
       std::string("The document was not saved to {file}") + kMissing + "; the previous file is unchanged."},
      {"older-format save", "menu 32778\n", "none/flat.klp",
       std::string("The document was not saved to {file}") + kMissing + "; the previous file is unchanged."},
      {"Import OBJ", "menu 32973\n", "missing.obj", std::string("Nothing was imported from {file}") + kMissing + "."},
      {"Export", "menu 33000\n", "none/scene.obj", std::string("Nothing was exported to {file}") + kMissing + "."},
      {"Play Script", "menu 32961\n", "missing.txt", std::string("Cannot play {file}") + kMissing + "."},
      {"Run Script", "command !Scene:Script:Playback\n", "run.txt", std::string("Cannot play {file}") + kMissing + "."},
      {"Record Script", "command !Scene:Script:Record\n", "none/record.txt",
       std::string("Cannot record into {file}") + kMissing + "."},
      {"Image > Save", "menu 32949\n", "none/map.bmp",
       std::string("The image was not saved to {file}") + kMissing + "; the painting is kept."},
      {"Save View", "menu 32969\n", "none/view.bmp", std::string("The view was not saved to {file}") + kMissing + "."},
      // Last: the sketch stays open.
      {"Save Painted Image", "menu 32842\nmenu 32845\n", "none/sketch.bmp",
       std::string("The image was not saved to {file}") + kMissing + "."},
  };
}

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), by);
  return text;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

class FailureMessagesHeadlessTest : public KelpaRunFixture {};

TEST_F(FailureMessagesHeadlessTest, EachFailureIsOneSentenceNamingItsFileOnce) {
  std::filesystem::create_directories(folder_ / "folder");
  // A selected lathe, so the items that need one act.
  std::string events = kLatheEvents, answers;
  for (const FailureCase& c : FailureCases()) {
    events += c.events;
    answers += "file " + (folder_ / c.file).string() + "\n";
  }
  const Result run = Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
                         Write("answers.txt", answers) + "'");
  EXPECT_EQ(run.status, 0) << run.errors;
  for (const FailureCase& c : FailureCases()) {
    const std::string line = "dialog: " + Replaced(c.message, "{file}", (folder_ / c.file).string()) + "\n";
    EXPECT_EQ(Occurrences(run.errors, line), 1u) << c.what << ": " << line << "in\n" << run.errors;
  }
  std::istringstream lines(run.errors);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("dialog: ")) continue;
    EXPECT_LE(Occurrences(line, folder_.string()), 1u) << line;
  }
}

TEST_F(FailureMessagesHeadlessTest, AFileOnTheCommandLineThatCannotBeOpenedSaysWhy) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.klp", "Cannot open {file}: No such file or directory."},
      {"missing.txt", "Cannot play {file}: No such file or directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder_ / c.file).string();
    const Result run = Run("--headless --size 160x120 '" + path + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Occurrences(run.errors, "dialog: " + Replaced(c.message, "{file}", path) + "\n"), 1u) << run.errors;
  }
}

}  // namespace
