// The progress dialog's modal loop, its worker and the termination handshake.
#include "core/progress_dialog.h"

#include <exception>
#include <system_error>
#include <utility>

#include "core/kelpa_app.h"
#include "platform/host/thread_priority.h"

bool ProgressChannel::SetText(const std::string& text, int position) {
  // Once cancelled, nothing is posted and true comes back, so a job can use the result as its
  // signal to stop.
  if (IsCancelled()) return true;
  PostText(text);
  PostPosition(position);
  return false;
}

void ProgressChannel::PostText(const std::string& text) { Post({Message::Kind::Text, 0, text}); }

void ProgressChannel::PostPosition(int position) { Post({Message::Kind::Position, position, {}}); }

void ProgressChannel::PostRefresh() { Post({Message::Kind::Refresh, 0, {}}); }

void ProgressChannel::Post(Message message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
  // Only wakes the loop: the message itself stays here, so a wake that outlives the dialog touches nothing.
  host_.Post([] {});
}

std::deque<ProgressChannel::Message> ProgressChannel::Take() {
  std::lock_guard lock(mutex_);
  // The swap happens under the lock, so messages posted while a batch is being shown wait for the
  // next Take.
  return std::exchange(messages_, {});
}

void ProgressChannel::Reset() {
  cancel_ = false;
  std::lock_guard lock(mutex_);
  messages_.clear();
}

namespace {

// While the job runs the application's idle step only draws.
class JobRunningScope {
 public:
  JobRunningScope() { g_pKelpaApp->SetJobRunning(true); }
  ~JobRunningScope() { g_pKelpaApp->SetJobRunning(false); }
  JobRunningScope(const JobRunningScope&) = delete;
  JobRunningScope& operator=(const JobRunningScope&) = delete;
};

}  // namespace

CProgressDlg::CProgressDlg(platform::Host& parent, ProgressJob& job, std::string title, bool cancelAllowed)
    : parent_(parent), job_(job), title_(std::move(title)), cancelAllowed_(cancelAllowed), channel_(parent) {
  if (title_.size() > kMaxTitle) title_.resize(kMaxTitle);
}

CProgressDlg::~CProgressDlg() { Stop(); }

void CProgressDlg::Stop() {
  // The flag is set before the join so that a running job sees it at its next poll and the join
  // can return. EndBackgroundWork pairs with DoModal's BeginBackgroundWork and runs only when a
  // worker existed.
  channel_.cancel_ = true;
  if (worker_.joinable()) {
    worker_.join();
    parent_.EndBackgroundWork();
  }
  // Clears leftover messages and the cancel flag, including an undelivered Finished, so the next
  // run starts empty.
  channel_.Reset();
}

int CProgressDlg::DoModal() {
  // Joins any worker from an earlier run before a new one starts.
  Stop();
  const std::unique_ptr<platform::ProgressDialog> dialog = parent_.Dialogs().OpenProgress(title_);
  if (!dialog) return kFailed;
  if (!cancelAllowed_) {
    dialog->EnableCancel(false);
    dialog->EnableClose(false);
  }
  dialog->SetStatus("");
  dialog->SetPercent(0);
  // The scope lasts until return, including the early return when the thread fails, so the
  // job-running flag is always cleared.
  const JobRunningScope scope;
  std::promise<void> done;
  done_ = done.get_future();
  parent_.BeginBackgroundWork();
  try {
    // std::thread throws system_error when it cannot start a thread; the background-work begin is
    // then undone.
    worker_ = std::thread(&CProgressDlg::Work, this, std::move(done));
  } catch (const std::system_error&) {
    parent_.EndBackgroundWork();
    return kFailed;
  }
  std::optional<int> result;
  while (!result) {
    // Messages are delivered before Cancel is checked, so a Finished already queued wins over a
    // Cancel pressed in the same pass.
    result = Deliver(*dialog);
    if (result) break;
    if (dialog->CancelRequested()) {
      result = Terminate(*dialog);
      break;
    }
    // Sleeps until a Post wakes the host.
    parent_.WaitForWork();
  }
  // After Terminate this join waits for the job however long it takes; Refresh then shows what it
  // made.
  Stop();
  job_.Refresh();
  return *result;
}

void CProgressDlg::Work(std::promise<void> done) {
  platform::LowerThisThreadPriority();
  int result = kFailed;
  // A run that was cancelled before the worker started never calls the job and counts as kFailed.
  if (!channel_.IsCancelled()) {
    try {
      // Any return other than 1 counts as kFailed.
      result = job_.Run(channel_) == 1 ? kSucceeded : kFailed;
    } catch (const std::exception&) {
      // A job that could not go on (out of memory) is a failed one; what it made so far is kept.
      result = kFailed;
    }
  }
  // After a cancel, no Finished is posted; kTerminated already stands.
  if (!channel_.IsCancelled()) channel_.Post({ProgressChannel::Message::Kind::Finished, result, {}});
  // done is set after the last post, so Terminate's wait ends only when the worker has nothing
  // more to say.
  done.set_value();
}

std::optional<int> CProgressDlg::Deliver(platform::ProgressDialog& dialog) {
  using Kind = ProgressChannel::Message::Kind;
  std::optional<int> result;
  bool draw = false;
  // Two Position messages of 40 and 60 in one batch leave the bar at 60 and draw one frame.
  for (const ProgressChannel::Message& message : channel_.Take()) {
    switch (message.kind) {
      case Kind::Text:
        dialog.SetStatus(message.text);
        break;
      case Kind::Position:
        dialog.SetPercent(message.value);
        draw = true;
        break;
      case Kind::Refresh:
        job_.Refresh();
        draw = true;
        break;
      case Kind::Finished:
        result = message.value;
        break;
    }
  }
  // This draws one frame per batch, however many positions or refreshes came.
  if (draw) g_pKelpaApp->RenderIfRequested();
  return result;
}

int CProgressDlg::Terminate(platform::ProgressDialog& dialog) {
  channel_.cancel_ = true;
  dialog.SetStatus(kTerminating);
  dialog.EnableCancel(false);
  dialog.EnableClose(false);
  // The job stops at its next poll; one that takes longer says so, and is still waited for.
  if (done_.wait_for(kGrace) != std::future_status::ready) dialog.SetStatus(kShuttingDown);
  return kTerminated;
}
