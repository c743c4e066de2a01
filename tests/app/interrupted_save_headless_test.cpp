// End to end, a save killed at any moment: the document at the target is the old one or the new one, whole,
// and opens; the next save that succeeds leaves no temporary file behind.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "modelling/objects/edit_curve.h"
#include "modelling/objects/scene_items.h"
#include "scene/documents/document_io.h"
#include "tests/app/document_run_fixture.h"
#include "tests/support/no_back_buffer.h"
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About 4 MB of curve points: a save long enough that kills land at many points of it.
constexpr int kCurves = 8;
constexpr int kCurvePoints = 40000;
constexpr int kEarlyKills = 3;
constexpr int kHalvings = 13;
constexpr int kPollMilliseconds = 50;
// The save's temporary files are hidden and named after the target.
constexpr const char* kTemporaryStart = ".model.klp.";
constexpr auto kPatience = std::chrono::seconds(120);

class InterruptedSaveTest : public DocumentRunFixture {
 protected:
  void SetUp() override {
    DocumentRunFixture::SetUp();
    SceneItems items(brushes_);
    for (int i = 0; i < kCurves; ++i) {
      auto curve = std::make_unique<EditCurve>();
      for (int p = 0; p < kCurvePoints; ++p)
        curve->GetCurve().AddPoint(
            {static_cast<float>(p % 100) * 0.1f, static_cast<float>(p / 100) * 0.1f, static_cast<float>(i)});
      items.AddObject(std::move(curve));
    }
    const Status saved = SaveDocumentFile(items, folder_ / "old.klp", noBackBuffer_);
    ASSERT_TRUE(saved) << saved.reason();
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
      if (entry.path().filename().string().starts_with(kTemporaryStart)) found.push_back(entry.path());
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

  // The folder's file events from here on, so that no write, however quick, slips by between two looks.
  class FolderEvents {
   public:
    explicit FolderEvents(const fs::path& folder) : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
      inotify_add_watch(descriptor_, folder.c_str(), IN_CREATE | IN_MOVED_FROM);
    }
    ~FolderEvents() { close(descriptor_); }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // Waits for an event of `kind` on the save's temporary file; false when none came while the run lasted.
    bool Await(uint32_t kind, pid_t child) {
      for (const Clock::time_point start = Clock::now(); Clock::now() - start < kPatience;) {
        // Looked at before the events are read, so an ended run's last events are read before it counts.
        siginfo_t ended{};
        const bool gone =
            waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == child;
        ReadEvents();
        while (!pending_.empty()) {
          const auto [mask, name] = pending_.front();
          pending_.pop_front();
          if ((mask & kind) && name.starts_with(kTemporaryStart)) return true;
        }
        // The zombie of an ended run is left for the caller to reap.
        if (gone) return false;
        pollfd ready{descriptor_, POLLIN, 0};
        poll(&ready, 1, kPollMilliseconds);
      }
      return false;
    }

   private:
    void ReadEvents() {
      alignas(inotify_event) char buffer[4096];
      for (ssize_t got; (got = read(descriptor_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          pending_.emplace_back(event->mask, event->len ? event->name : "");
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }

    int descriptor_;
    // Read but not yet waited for, in the order they came.
    std::deque<std::pair<uint32_t, std::string>> pending_;
  };

  std::vector<char> old_;
  std::string answers_, events_;
  // Documents are read as the program reads them: maps by name in a texture table, brushes as at start-up.
  test_support::ModelWiring wiring_;
  const BrushRecords& brushes_ = wiring_.brushes;
  test_support::NoBackBuffer noBackBuffer_;
};

TEST_F(InterruptedSaveTest, AKilledSaveLeavesTheOldOrTheNewDocumentWhole) {
  // An uninterrupted save: the new document, when its write begins and how long it takes.
  const Clock::time_point start = Clock::now();
  FolderEvents wholeEvents(folder_);
  const pid_t whole = StartSave();
  ASSERT_TRUE(wholeEvents.Await(IN_CREATE, whole));
  const Clock::time_point writeStart = Clock::now();
  ASSERT_TRUE(wholeEvents.Await(IN_MOVED_FROM, whole));
  const Clock::duration beforeWrite = writeStart - start, writing = Clock::now() - writeStart;
  int status = 0;
  ASSERT_EQ(waitpid(whole, &status, 0), whole);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<char> saved = Bytes("model.klp");
  ASSERT_NE(saved, old_);
  SceneItems reread(brushes_);
  const ::Result<DocumentRead> read = OpenDocumentFile(reread, Target());
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(read.value().itemsRead, kCurves - 1);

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
    FolderEvents events(folder_);
    const pid_t child = StartSave();
    ASSERT_TRUE(events.Await(IN_CREATE, child));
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
