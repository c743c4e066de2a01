// Tests of the progress dialog: results, texts in order, refreshes on the main thread, and cancelling that
// always joins the worker.
#include "core/progress_dialog.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "command_test_doubles.h"
#include "platform/host/headless/headless_host.h"
#include "shell_fixture.h"
#include "tests/support/program_fixture.h"

namespace {

using platform::headless::HeadlessHost;
using platform::headless::HeadlessOptions;
using platform::headless::ParseAnswers;

// A job made of a function run on the worker; it records where its refreshes ran.
class FunctionJob : public ProgressJob {
 public:
  explicit FunctionJob(std::function<int(ProgressChannel&)> work) : work_(std::move(work)) {}
  // Runs on the worker thread and sets returned only after the work function comes back. A test
  // can therefore see that the dialog waited for the job. If the work throws, returned stays
  // false.
  int Run(ProgressChannel& channel) override {
    const int result = work_(channel);
    returned = true;
    return result;
  }
  // Counts the refreshes and flags any that ran on a thread other than the one that built the job.
  void Refresh() override {
    ++refreshes;
    if (std::this_thread::get_id() != mainThread) refreshedElsewhere = true;
  }

  // Atomic because the worker writes it while the main thread may read it.
  std::atomic<bool> returned = false;
  int refreshes = 0;
  bool refreshedElsewhere = false;
  // Captured at construction, which each test does on its main thread, so Refresh can tell which
  // thread it runs on.
  const std::thread::id mainThread = std::this_thread::get_id();

 private:
  std::function<int(ProgressChannel&)> work_;
};

class ProgressDialogTest : public ::testing::Test {
 protected:
  // Replaces any earlier host with a fresh headless one that follows the scripted answers. The
  // host's failure callback throws runtime_error with the host's reason, so the test fails instead
  // of hanging. The returned reference is valid only until the next call.
  HeadlessHost& HostWith(const std::string& answers) {
    HeadlessOptions options;
    options.answers = ParseAnswers(answers, "answers").value();
    host_ = std::make_unique<HeadlessHost>(std::move(options), log_,
                                           [](const std::string& reason) { throw std::runtime_error(reason); });
    return *host_;
  }
  // Everything the host has logged since the fixture was built, including the "dialog: ..." lines
  // for titles and texts.
  std::string Log() const { return log_.str(); }

 private:
  test_support::CoreWiring wiring_;
  std::ostringstream log_;
  std::unique_ptr<HeadlessHost> host_;
};

// Until the dialog cancels, like the raytracer polling per pixel.
int WorkUntilCancelled(ProgressChannel& channel) {
  // This is the text the "cancel at Working" answer waits for before it cancels. The loop then
  // polls every 100 microseconds until the dialog sets the cancelled flag.
  channel.SetText("Working..", 0);
  while (!channel.IsCancelled()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

TEST_F(ProgressDialogTest, JobResultEndsTheDialogAndTextsShowInOrder) {
  const struct {
    int returned;
    int result;
  } cases[] = {{1, CProgressDlg::kSucceeded}, {0, CProgressDlg::kFailed}, {7, CProgressDlg::kFailed}};
  for (const auto& c : cases) {
    HeadlessHost& host = HostWith("");
    FunctionJob job([&c](ProgressChannel& channel) {
      // SetText returns false while the dialog has not been cancelled; the cancel test reads true
      // as "too late".
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(channel.SetText("Progress: " + std::to_string(k), k));
      channel.PostRefresh();
      return c.returned;
    });
    CProgressDlg dialog(host, job, "Rendering...", true);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(job.returned);
    // One for the refresh asked for, one after the worker ended; both on the main thread.
    EXPECT_EQ(job.refreshes, 2);
    EXPECT_FALSE(job.refreshedElsewhere);
  }
  // The title comes first, then the three texts in the order the worker set them, even though they
  // were set from another thread.
  EXPECT_NE(Log().find("dialog: Rendering...\ndialog: Progress: 0\ndialog: Progress: 1\ndialog: Progress: 2\n"),
            std::string::npos)
      << Log();
}

TEST_F(ProgressDialogTest, CancelStopsTheJobJoinsItAndPostsNoResult) {
  // The scripted answer presses cancel once the dialog shows "Working..".
  HeadlessHost& host = HostWith("cancel at Working\n");
  std::atomic<bool> textAfterCancel = false;
  FunctionJob job([&](ProgressChannel& channel) {
    WorkUntilCancelled(channel);
    // Once cancelled, SetText returns true and drops the text, so "too late" must never reach the
    // log.
    textAfterCancel = !channel.SetText("too late", 50);
    return 1;
  });
  CProgressDlg dialog(host, job, "Rendering...", true);
  EXPECT_EQ(dialog.DoModal(), CProgressDlg::kTerminated);
  EXPECT_TRUE(job.returned);
  EXPECT_FALSE(textAfterCancel);
  // There is only the refresh made after the worker ends, because this job asks for none.
  EXPECT_EQ(job.refreshes, 1);
  EXPECT_NE(Log().find("dialog: Working..\ndialog: Termination Initiated..\n"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("too late"), std::string::npos);
  // A job that stops within the grace period never produces the shutting-down message.
  EXPECT_EQ(Log().find(CProgressDlg::kShuttingDown), std::string::npos);
}

TEST_F(ProgressDialogTest, SlowJobIsToldOfButStillJoined) {
  HeadlessHost& host = HostWith("cancel at Working\n");
  FunctionJob job([](ProgressChannel& channel) {
    WorkUntilCancelled(channel);
    // Sleeping past kGrace makes the grace period run out while the worker is still busy.
    std::this_thread::sleep_for(CProgressDlg::kGrace + std::chrono::milliseconds(200));
    return 1;
  });
  CProgressDlg dialog(host, job, "Rendering...", true);
  EXPECT_EQ(dialog.DoModal(), CProgressDlg::kTerminated);
  // Even after the grace period ran out, DoModal returns only once the worker has returned.
  EXPECT_TRUE(job.returned);
  EXPECT_NE(Log().find("dialog: Termination Initiated..\ndialog: Termination Complete ..Shutting Down !!\n"),
            std::string::npos)
      << Log();
}

TEST_F(ProgressDialogTest, WithoutCancelOnlyTheJobEndsTheDialog) {
  HeadlessHost& host = HostWith("cancel at Working\n");
  FunctionJob job([](ProgressChannel& channel) {
    channel.SetText("Working..", 0);
    for (int i = 0; i < 20 && !channel.IsCancelled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return channel.IsCancelled() ? 0 : 1;
  });
  // With the last argument false, the scripted cancel never sets the flag the job polls. The job
  // therefore runs its 20 passes and returns 1.
  CProgressDlg dialog(host, job, "Rendering...", false);
  EXPECT_EQ(dialog.DoModal(), CProgressDlg::kSucceeded);
}

TEST_F(ProgressDialogTest, ThrowingJobFailsAndALongTitleIsCut) {
  HeadlessHost& host = HostWith("");
  // An exception thrown from the work ends the dialog as a failure rather than escaping from
  // DoModal.
  FunctionJob job([](ProgressChannel&) -> int { throw std::bad_alloc(); });
  CProgressDlg dialog(host, job, std::string(300, 't'), true);
  EXPECT_EQ(dialog.DoModal(), CProgressDlg::kFailed);
  // The 300-character title is logged cut down to kMaxTitle characters.
  EXPECT_NE(Log().find("dialog: " + std::string(CProgressDlg::kMaxTitle, 't') + "\n"), std::string::npos);
}

TEST_F(ShellTest, RunningJobKeepsTheScriptWaitingAndDrawsRequestedFrames) {
  Build();
  LoggingTarget target("Scene");
  router.RegisterTarget("Scene", &target);
  host->Run(*frame);
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("kelpa_progress_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "SetListener:Scene\nA:1\n";
  ASSERT_TRUE(router.StartPlayback(script.string()));
  // Draws are counted before the dialog, to show that frames are still drawn while the job runs.
  const int before = Draws();
  // A host's idle source may call the idle step inside the modal loop; the job's refresh stands in for it.
  class IdleDuringJob : public ProgressJob {
   public:
    explicit IdleDuringJob(CKelpaApp& app) : app_(app) {}
    int Run(ProgressChannel& channel) override {
      channel.PostRefresh();
      return 1;
    }
    // Runs on the main thread inside DoModal. It records whether OnIdle asked to keep idling while
    // the job was running.
    void Refresh() override {
      app_.RequestRender();
      idled = app_.OnIdle();
    }
    bool idled = true;

   private:
    CKelpaApp& app_;
  } job(*app);
  CProgressDlg dialog(*host, job, "Rendering...", true);
  EXPECT_EQ(dialog.DoModal(), CProgressDlg::kSucceeded);
  // OnIdle reports no further idling while a job runs, and the target has received nothing.
  // Together these show the script's line was not played inside the modal loop.
  EXPECT_FALSE(job.idled);
  EXPECT_TRUE(target.received.empty());
  // The render the job requested was still drawn during the modal loop.
  EXPECT_GE(Draws(), before + 1);
  // Once the dialog has ended, idling resumes playback, and the script's single "A:1" line reaches
  // the Scene target.
  while (app->OnIdle()) {
  }
  EXPECT_EQ(target.received.size(), 1u);
  std::filesystem::remove(script);
}

}  // namespace
