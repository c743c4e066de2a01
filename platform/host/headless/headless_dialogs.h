// Dialogs answered from a queue: each one shown is logged as "dialog: TEXT"; one with no fitting
// answer ends the run (status 3) so a scripted run never waits for a user.
#pragma once

#include <deque>
#include <functional>
#include <ostream>

#include "platform/host/dialogs.h"
#include "platform/host/headless/script_files.h"

namespace platform::headless {

class HeadlessDialogs : public DialogHost {
 public:
  // `onUnanswered` must not return normally (it ends the process, or a test throws); the default
  // writes the reason to `log` and ends the process with status 3.
  using UnansweredHandler = std::function<void(const std::string& reason)>;
  HeadlessDialogs(std::vector<Answer> answers, std::ostream& log, UnansweredHandler onUnanswered = {});

  DialogAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  std::optional<RgbColour> ChooseColour(RgbColour initial) override;
  std::optional<std::string> EnterText(const std::string& title, const std::string& initial) override;
  // Logged with its lines and values; "ok" confirms the values shown, "text" gives new ones in order
  // (separated by blanks or commas; fewer keep the rest). A value out of range is logged as the form's
  // message and the next answer is taken.
  std::optional<std::vector<int64_t>> EditNumbers(const NumberForm& form) override;
  void ShowAbout(const std::string& product, const std::string& versionText) override;
  std::unique_ptr<ProgressDialog> OpenProgress(const std::string& caption) override;
  void ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)> onButton) override;

  std::size_t AnswersLeft() const { return answers_.size(); }

 private:
  void Log(const std::string& text);
  // The next answer when it is one of `fitting`; otherwise the run ends.
  Answer Take(const std::string& text, std::initializer_list<Answer::Kind> fitting);
  // Consumes an "ok" when it is next; an OK-only box needs no answer.
  void TakeOptionalOk();

  std::deque<Answer> answers_;
  std::ostream& log_;
  UnansweredHandler onUnanswered_;
  bool playbackShown_ = false;
};

}  // namespace platform::headless
