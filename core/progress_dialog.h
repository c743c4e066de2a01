// The modal "Progress" dialog that runs one long job on a worker thread. The job reports its status text and
// bar position and asks for refreshes through a queue the dialog drains on the main thread; Cancel sets a flag
// the job polls, and the worker is always joined, never killed.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/host/host.h"

class ProgressChannel;

// The work a progress dialog runs.
class ProgressJob {
 public:
  // On the worker thread; 1 means success. The job polls the channel's cancel flag and returns soon once it
  // is set.
  virtual int Run(ProgressChannel& channel) = 0;
  // On the main thread, for every refresh the job asked for and once more after the worker ended: shows what
  // the job has made so far.
  virtual void Refresh() = 0;

 protected:
  ~ProgressJob() = default;
};

// What the worker and the dialog share: the cancel flag and the messages to the dialog. The job's side is
// safe from its thread; the messages are shown on the main thread in the order they were posted.
class ProgressChannel {
 public:
  explicit ProgressChannel(platform::Host& host) : host_(host) {}

  bool IsCancelled() const { return cancel_.load(std::memory_order_acquire); }
  // The status text, then the bar position; nothing once cancelled. Answers the cancel flag.
  bool SetText(const std::string& text, int position);
  void PostText(const std::string& text);
  // Moves the bar; the dialog then draws a requested frame, so the views keep up.
  void PostPosition(int position);
  // Asks the main thread to run the job's Refresh.
  void PostRefresh();

 private:
  friend class CProgressDlg;

  struct Message {
    enum class Kind { Text, Position, Refresh, Finished };
    Kind kind = Kind::Text;
    int value = 0;
    std::string text;
  };

  // Queues the message and wakes the main thread.
  void Post(Message message);
  // The messages posted so far, oldest first; the queue is left empty.
  std::deque<Message> Take();
  void Reset();

  platform::Host& host_;
  std::atomic<bool> cancel_ = false;
  std::mutex mutex_;
  std::deque<Message> messages_;
};

class CProgressDlg {
 public:
  static constexpr int kSucceeded = 1;
  // The job failed, was cancelled before it began, or no worker could be started.
  static constexpr int kFailed = 2;
  // Ended by Cancel or Close.
  static constexpr int kTerminated = 0x10002;
  static constexpr std::size_t kMaxTitle = 255;
  static constexpr std::chrono::milliseconds kGrace{500};
  static constexpr const char* kTerminating = "Termination Initiated..";
  static constexpr const char* kShuttingDown = "Termination Complete ..Shutting Down !!";

  // `parent` shows the dialog and carries the posts; the title is cut to kMaxTitle characters. Without
  // `cancelAllowed` Cancel and Close are disabled from the start and only the job's result ends the dialog.
  CProgressDlg(platform::Host& parent, ProgressJob& job, std::string title, bool cancelAllowed);
  ~CProgressDlg();
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  // Shows the dialog and runs the job on a worker until it ends: kSucceeded, kFailed or kTerminated. While
  // the job runs, each position and refresh draws a requested frame; the application's idle step plays no
  // script lines.
  int DoModal();
  // Sets the cancel flag and joins a worker that is still running.
  void Stop();

 private:
  // On the worker thread.
  void Work(std::promise<void> done);
  // Shows the messages that came; the job's result once it finished.
  std::optional<int> Deliver(platform::ProgressDialog& dialog);
  int Terminate(platform::ProgressDialog& dialog);

  platform::Host& parent_;
  ProgressJob& job_;
  std::string title_;
  bool cancelAllowed_;
  ProgressChannel channel_;
  std::thread worker_;
  std::future<void> done_;
};
