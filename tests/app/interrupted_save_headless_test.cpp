// End to end, a save killed at any moment: the document at the target is the old one or the new one, whole,
// and opens; the next save that succeeds leaves no temporary file behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "modelling/edit_curve.h"
#include "modelling/scene_items.h"
#include "scene/document_io.h"
#include "tests/app/document_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About 4 MB of curve points: a save long enough that kills land at many points of it.
constexpr int kCurves = 8;
constexpr int kCurvePoints = 40000;
constexpr int kEarlyKills = 3;
constexpr int kHalvings = 13;
constexpr auto kPoll = std::chrono::microseconds(200);
constexpr auto kPatience = std::chrono::seconds(120);

class InterruptedSaveTest : public DocumentRunFixture {
 protected:
  void SetUp() override {
    DocumentRunFixture::SetUp();
    SceneItems items;
    for (int i = 0; i < kCurves; ++i) {
      auto curve = std::make_unique<EditCurve>();
      for (int p = 0; p < kCurvePoints; ++p)
        curve->GetCurve().AddPoint(
            {static_cast<float>(p % 100) * 0.1f, static_cast<float>(p / 100) * 0.1f, static_cast<float>(i)});
      items.AddObject(std::move(curve));
    }
    ASSERT_TRUE(SaveDocumentFile(items, folder_ / "old.klp").saved);
    old_ = Bytes("old.klp");
    // The run deletes the first curve and saves over the document it opened.
    answers_ = Write("answers.txt", "yes\nfile " + Target().string() + "\nno\n");
    events_ = Write("events.txt",
                    "command !Scene:SelectItem:1\ncommand !Scene:Delete:Selected\ncommand !Scene:File:Save\nclose\n");
  }

  fs::path Target() const { return folder_ / "model.klp"; }

  // The save's temporary files beside the target.
  std::vector<fs::path> Temporaries() const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().starts_with(".model.klp.")) found.push_back(entry.path());
    return found;
  }

  pid_t StartSave() {
    WriteBytes("model.klp", old_);
    const fs::path program = fs::path(KELPA_BINARY_DIR) / "app" / "kelpa";
    const std::string config = (folder_ / "config").string();
    const std::string target = Target().string();
    const pid_t child = fork();
    if (child == 0) {
      setenv("KELPA_CONFIG_DIR", config.c_str(), 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      freopen("/dev/null", "w", stderr);
      execl(program.c_str(), "kelpa", "--headless", "--size", "160x120", "--answers", answers_.c_str(), "--events",
            events_.c_str(), target.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }

  // Waits until the save's temporary file is there, beside `earlier` ones that killed saves left; false when
  // the run ended or took too long first.
  bool AwaitTemporary(pid_t child, size_t earlier) const {
    for (const Clock::time_point start = Clock::now(); Clock::now() - start < kPatience;) {
      if (Temporaries().size() > earlier) return true;
      if (waitpid(child, nullptr, WNOHANG) == child) return false;
      std::this_thread::sleep_for(kPoll);
    }
    return false;
  }

  std::vector<char> old_;
  std::string answers_, events_;
};

TEST_F(InterruptedSaveTest, AKilledSaveLeavesTheOldOrTheNewDocumentWhole) {
  // An uninterrupted save: the new document, when its write begins and how long it takes.
  const Clock::time_point start = Clock::now();
  const pid_t whole = StartSave();
  ASSERT_TRUE(AwaitTemporary(whole, 0));
  const Clock::time_point writeStart = Clock::now();
  while (!Temporaries().empty()) std::this_thread::sleep_for(kPoll);
  const Clock::duration beforeWrite = writeStart - start, writing = Clock::now() - writeStart;
  int status = 0;
  ASSERT_EQ(waitpid(whole, &status, 0), whole);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<char> saved = Bytes("model.klp");
  ASSERT_NE(saved, old_);
  SceneItems reread;
  EXPECT_EQ(OpenDocumentFile(reread, Target()).itemsRead, kCurves - 1);

  int oldKept = 0, newKept = 0, leftTemporary = 0;
  const auto killAndCheck = [&](pid_t child, size_t earlier, const std::string& moment) {
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    leftTemporary += Temporaries().size() > earlier;
    const std::vector<char> bytes = Bytes("model.klp");
    oldKept += bytes == old_;
    newKept += bytes == saved;
    EXPECT_TRUE(bytes == old_ || bytes == saved) << moment << ": " << bytes.size() << " bytes";
  };
  // Kills while the program opens the document and gets ready to write it.
  for (int part = 1; part < kEarlyKills + 1; ++part) {
    const size_t earlier = Temporaries().size();
    const pid_t child = StartSave();
    std::this_thread::sleep_for(beforeWrite * part / (kEarlyKills + 1));
    killAndCheck(child, earlier, "early kill " + std::to_string(part));
  }
  // Kills once the write has begun, after delays halving from four times its length down to none, so they
  // fall past the rename, inside the write and at its very start.
  for (int halving = 0; halving <= kHalvings; ++halving) {
    const size_t earlier = Temporaries().size();
    const pid_t child = StartSave();
    ASSERT_TRUE(AwaitTemporary(child, earlier));
    if (halving < kHalvings) std::this_thread::sleep_for(4 * writing / (1 << halving));
    killAndCheck(child, earlier, "kill " + std::to_string(halving) + " halvings into the write");
  }
  // Some kills came in the middle of the write.
  EXPECT_GT(leftTemporary, 0) << oldKept << " kept the old document, " << newKept << " the new one";

  // The next save, let run, opens what the kills left and removes the temporary files they left.
  const pid_t next = StartSave();
  ASSERT_EQ(waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Bytes("model.klp"), saved);
  EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
