// End to end: every file that cannot be opened, read or written is reported in one sentence that says what
// failed and why, naming the file once.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/document_run_fixture.h"

namespace {

// A dialog line: what failed, the file's path, then why.
struct FailureCase {
  const char* what;
  std::string events;  // choose the item or send the line; its dialog gets `file` as the answer
  std::string file;    // in the run's folder
  std::string failed;
  std::string why;
};

constexpr const char* kMissing = ": No such file or directory";
const std::string kMissingFile = std::string(kMissing) + ".";

std::vector<FailureCase> FailureCases() {
  return {
      {"Open", "menu 32848\n", "missing.klp", "Cannot open", kMissingFile},
      {"Open of a folder", "menu 32848\n", "folder", "Cannot open", ": Is a directory."},
      {"Merge", "menu 32841\n", "merged.klp", "Cannot open", kMissingFile},
      {"older-format open", "menu 32777\n", "flat.klp", "Cannot open", kMissingFile},
      // No previous file, so none is said to be unchanged.
      {"Save", "menu 32847\n", "none/saved.klp", "The document was not saved to", kMissingFile},
      {"older-format save", "menu 32778\n", "none/flat.klp", "The document was not saved to", kMissingFile},
      {"Import OBJ", "menu 32973\n", "missing.obj", "Nothing was imported from", kMissingFile},
      {"Export", "menu 33000\n", "none/scene.obj", "Nothing was exported to", kMissingFile},
      {"Play Script", "menu 32961\n", "missing.txt", "Cannot play", kMissingFile},
      {"Run Script", "command !Scene:Script:Playback\n", "run.txt", "Cannot play", kMissingFile},
      {"Record Script", "command !Scene:Script:Record\n", "none/record.txt", "Cannot record into", kMissingFile},
      {"Image > Save", "menu 32949\n", "none/map.bmp", "The image was not saved to",
       std::string(kMissing) + "; the painting is kept."},
      {"Save View", "menu 32969\n", "none/view.bmp", "The view was not saved to", kMissingFile},
      // Last: the sketch stays open.
      {"Save Painted Image", "menu 32842\nmenu 32845\n", "none/sketch.bmp", "The image was not saved to", kMissingFile},
  };
}

class FailureMessagesHeadlessTest : public DocumentRunFixture {
 protected:
  std::string DialogLine(const std::string& failed, const std::string& file, const std::string& why) const {
    return "dialog: " + failed + " " + (folder_ / file).string() + why + "\n";
  }
};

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
    const std::string line = DialogLine(c.failed, c.file, c.why);
    EXPECT_EQ(Occurrences(run.errors, line), 1u) << c.what << ": " << line << "in\n" << run.errors;
  }
  std::istringstream lines(run.errors);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("dialog: ")) continue;
    EXPECT_LE(Occurrences(line, folder_.string()), 1u) << line;
  }
}

TEST_F(FailureMessagesHeadlessTest, AFileOnTheCommandLineThatCannotBeOpenedSaysWhy) {
  const FailureCase cases[] = {
      {"a document", "", "missing.klp", "Cannot open", kMissingFile},
      {"a script", "", "missing.txt", "Cannot play", kMissingFile},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result run = Run("--headless --size 160x120 '" + (folder_ / c.file).string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Occurrences(run.errors, DialogLine(c.failed, c.file, c.why)), 1u) << run.errors;
  }
}

// The interface skin is looked for in the working folder first; one that cannot be loaded is said once on
// standard error, not in a dialog, and the run goes on with the plain interface.
TEST_F(FailureMessagesHeadlessTest, AnInterfaceSkinThatCannotBeLoadedIsReportedOnceAndTheRunGoesOn) {
  std::ifstream shipped(std::filesystem::path(KELPA_SOURCE_DIR) / "data" / "GUI.BMP", std::ios::binary);
  const struct {
    const char* what;
    std::string colourFile;  // the GUI.BMP put in the working folder; GUI_Alpha.BMP is never there
    std::string why;
  } cases[] = {
      {"missing alpha file",
       {std::istreambuf_iterator<char>(shipped), {}},
       (folder_ / "GUI_Alpha.BMP").string() + kMissing},
      {"unreadable colour file", "BM", (folder_ / "GUI.BMP").string() + ": BMP: not a bitmap file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder_ / "GUI.BMP", std::ios::binary) << c.colourFile;
    const Result run = RunIn(folder_, "--headless --size 160x120", "", folder_);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "title: Kelpa\nkelpa: the interface skin was not loaded: " + c.why + "\n");
  }
}

}  // namespace
