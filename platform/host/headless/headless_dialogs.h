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
  // Logged as "TITLE: LABEL=VALUE; TEXT; ..." (a static text without a value); answered by "ok" (the values
  // shown), "text" (new values for the boxes in order, separated by blanks or commas; fewer keep the rest),
  // "fields" (the named boxes typed over first) or "cancel". A value out of range is logged as the form's
  // message and the next answer is taken.
  bool EditForm(FormRequest& form) override;
  void ShowNotice(const std::string& text, const std::string& caption) override;
  void ShowAbout(const std::string& product, const std::string& versionText) override;
  // Logs the caption and then every status text. A "cancel at" answer next in line is taken when it opens.
  std::unique_ptr<ProgressDialog> OpenProgress(const std::string& caption) override;
  void ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)> onButton) override;

  std::size_t AnswersLeft() const { return answers_.size(); }
  bool ProgressOpen() const { return progress_ != nullptr; }
  // Presses Cancel of the open progress dialog; false when none is open.
  bool PressProgressCancel();

 private:
  class LoggedProgress;

  void Log(const std::string& text);
  // The next answer when it is one of `fitting`; otherwise the run ends.
  Answer Take(const std::string& text, std::initializer_list<Answer::Kind> fitting);
  // Consumes an "ok" when it is next; an OK-only box needs no answer.
  void TakeOptionalOk();

  std::deque<Answer> answers_;
  std::ostream& log_;
  UnansweredHandler onUnanswered_;
  bool playbackShown_ = false;
  LoggedProgress* progress_ = nullptr;
};

}  // namespace platform::headless
