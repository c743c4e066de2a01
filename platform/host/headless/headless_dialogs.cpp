// Queue-answered dialogs for the headless host.
#include "platform/host/headless/headless_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::headless {
namespace {

// Keeps each logged dialog on one line: a newline becomes the two characters backslash and 'n',
// and '\r' is dropped, so "a\r\nb" is logged as a\nb.
std::string EscapeNewlines(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

// Used only to word the message for an answer that does not fit; "?" covers a value outside the
// listed kinds.
const char* KindName(Answer::Kind kind) {
  switch (kind) {
    case Answer::Kind::Yes:
      return "yes";
    case Answer::Kind::No:
      return "no";
    case Answer::Kind::Cancel:
      return "cancel";
    case Answer::Kind::Ok:
      return "ok";
    case Answer::Kind::File:
      return "file";
    case Answer::Kind::Colour:
      return "colour";
    case Answer::Kind::Text:
      return "text";
    case Answer::Kind::CancelAt:
      return "cancel at";
    case Answer::Kind::Fields:
      return "fields";
  }
  return "?";
}

// Types the words of a "text" answer (separated by blanks or commas) into the form's boxes in order; fewer
// words keep the rest.
void TypeInOrder(std::string words, const FormRequest& form, std::vector<std::string>& typed) {
  // Commas become blanks, so "1,2 3" is read as three words.
  std::ranges::replace(words, ',', ' ');
  std::size_t at = 0;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    // Static fields take no word, and their typed text is left as it was.
    if (form.fields[i].kind == FormField::Kind::Static) continue;
    const std::size_t start = words.find_first_not_of(' ', at);
    // Once the words run out, the remaining boxes keep their current text.
    if (start == std::string::npos) return;
    // find returns npos for the last word; clamping to size keeps the substr length right.
    at = std::min(words.find(' ', start), words.size());
    typed[i] = words.substr(start, at - start);
  }
}

}  // namespace

// Registers itself with its owner for its lifetime, so PressProgressCancel reaches only a dialog
// that is still alive.
class HeadlessDialogs::LoggedProgress : public ProgressDialog {
 public:
  LoggedProgress(HeadlessDialogs& owner, std::optional<std::string> cancelAt)
      : owner_(owner), cancelAt_(std::move(cancelAt)) {
    owner_.progress_ = this;
  }
  ~LoggedProgress() override { owner_.progress_ = nullptr; }
  // An empty status shows nothing, so it is not echoed.
  void SetStatus(const std::string& text) override {
    if (!text.empty()) owner_.Log(text);
    // A status that starts with the queued text presses Cancel; for example, "cancel at" "Saving"
    // fires on "Saving 3 of 10".
    if (cancelAt_ && text.starts_with(*cancelAt_)) Press();
  }
  void SetPercent(int) override {}
  void EnableCancel(bool enabled) override { cancelEnabled_ = enabled; }
  void EnableClose(bool enabled) override { closeEnabled_ = enabled; }
  bool CancelRequested() const override { return cancelled_; }
  // A disabled Cancel (and Close) cannot be pressed.
  void Press() {
    // Once set, the cancel request stays set for the rest of the dialog's life.
    if (cancelEnabled_ || closeEnabled_) cancelled_ = true;
  }

 private:
  HeadlessDialogs& owner_;
  std::optional<std::string> cancelAt_;
  bool cancelEnabled_ = true;
  bool closeEnabled_ = true;
  bool cancelled_ = false;
};

HeadlessDialogs::HeadlessDialogs(std::vector<Answer> answers, std::ostream& log, UnansweredHandler onUnanswered)
    : answers_(answers.begin(), answers.end()), log_(log), onUnanswered_(std::move(onUnanswered)) {
  if (!onUnanswered_) {
    // Flushes every C stream, then ends with _Exit(3), which runs no destructors or atexit
    // handlers.
    onUnanswered_ = [this](const std::string& reason) {
      log_ << "kelpa: " << reason << std::endl;
      std::fflush(nullptr);
      std::_Exit(3);
    };
  }
}

void HeadlessDialogs::Log(const std::string& text) { log_ << "dialog: " << EscapeNewlines(text) << std::endl; }

// Only the front answer is considered; it is never skipped over, so a mismatch ends the run
// instead of searching further ahead.
Answer HeadlessDialogs::Take(const std::string& text, std::initializer_list<Answer::Kind> fitting) {
  if (answers_.empty()) {
    onUnanswered_("no answer left for dialog: " + EscapeNewlines(text));
  } else if (std::ranges::find(fitting, answers_.front().kind) == fitting.end()) {
    onUnanswered_(std::string("answer '") + KindName(answers_.front().kind) +
                  "' does not fit dialog: " + EscapeNewlines(text));
  } else {
    Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Reached only when the handler returns, which the handler must never do.
  std::abort();  // the handler must not return
}

void HeadlessDialogs::TakeOptionalOk() {
  if (!answers_.empty() && answers_.front().kind == Answer::Kind::Ok) answers_.pop_front();
}

DialogAnswer HeadlessDialogs::ShowMessage(const std::string& text, const std::string&, MessageButtons buttons,
                                          MessageIcon) {
  Log(text);
  using K = Answer::Kind;
  Answer answer;
  switch (buttons) {
    case MessageButtons::Ok:
      // An OK-only box returns Ok whether or not an answer is queued.
      TakeOptionalOk();
      return DialogAnswer::Ok;
    case MessageButtons::OkCancel:
      answer = Take(text, {K::Ok, K::Cancel});
      break;
    case MessageButtons::YesNo:
      answer = Take(text, {K::Yes, K::No});
      break;
    case MessageButtons::YesNoCancel:
      answer = Take(text, {K::Yes, K::No, K::Cancel});
      break;
  }
  switch (answer.kind) {
    case K::Yes:
      return DialogAnswer::Yes;
    case K::No:
      return DialogAnswer::No;
    case K::Ok:
      return DialogAnswer::Ok;
    // Cancel is the only other kind Take lets through for these buttons.
    default:
      return DialogAnswer::Cancel;
  }
}

std::optional<std::string> HeadlessDialogs::ChooseFile(const FileDialogRequest& request) {
  // The kind and the filter first, as runs have always read them; then the title.
  const std::string text = std::string(request.save ? "Save As" : "Open") +
                           (request.filter.empty() ? "" : " (" + request.filter + ")") +
                           (request.title.empty() ? "" : ": " + request.title);
  Log(text);
  const Answer answer = Take(text, {Answer::Kind::File, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  // Only a saved path gets the default extension; an opened path is returned as given.
  return request.save ? WithDefaultExtension(answer.text, request.defaultExtension) : answer.text;
}

std::optional<RgbColour> HeadlessDialogs::ChooseColour(RgbColour initial) {
  const std::string text =
      "Color " + std::to_string(initial.r) + "," + std::to_string(initial.g) + "," + std::to_string(initial.b);
  Log(text);
  const Answer answer = Take(text, {Answer::Kind::Colour, Answer::Kind::Ok, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  // An "ok" keeps the initial colour; for example, the dialog is logged as "Color 255,0,0".
  return answer.kind == Answer::Kind::Ok ? initial : answer.colour;
}

std::optional<std::string> HeadlessDialogs::EnterText(const std::string& title, const std::string& initial) {
  Log(title);
  const Answer answer = Take(title, {Answer::Kind::Text, Answer::Kind::Ok, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  const std::string& text = answer.kind == Answer::Kind::Ok ? initial : answer.text;
  // Both typed text and an accepted initial text are cut to kMaxEnteredText characters.
  return text.substr(0, kMaxEnteredText);
}

void HeadlessDialogs::ShowNotice(const std::string& text, const std::string&) { Log(text); }

void HeadlessDialogs::ShowAbout(const std::string& product, const std::string& versionText) {
  Log("About " + product + " " + versionText);
  TakeOptionalOk();
}

// A form with fields Width=10 and Height=20 under the title "Size" is logged as "Size: Width=10;
// Height=20". The typed texts persist across loop turns, so each later answer builds on the edits
// of the earlier ones until the form is accepted or cancelled.
bool HeadlessDialogs::EditForm(FormRequest& form) {
  std::string text = form.title + ":";
  std::vector<std::string> typed;
  for (const FormField& field : form.fields) {
    typed.push_back(FormValueText(field));
    text += (&field == &form.fields.front() ? " " : "; ") + field.label;
    if (field.kind != FormField::Kind::Static) text += "=" + typed.back();
  }
  Log(text);
  while (true) {
    const Answer answer =
        Take(text, {Answer::Kind::Fields, Answer::Kind::Text, Answer::Kind::Ok, Answer::Kind::Cancel});
    if (answer.kind == Answer::Kind::Cancel) return false;
    if (answer.kind == Answer::Kind::Text) TypeInOrder(answer.text, form, typed);
    // Each named box must be a non-static field with that label; the first match takes the value.
    for (const auto& entry : answer.fields) {
      const std::string& label = entry.first;
      const auto field = std::ranges::find_if(
          form.fields, [&label](const FormField& f) { return f.label == label && f.kind != FormField::Kind::Static; });
      if (field == form.fields.end()) {
        onUnanswered_("answer 'fields' does not fit dialog: " + text + " (it has no field '" + label + "')");
        std::abort();  // the handler must not return
      }
      typed[static_cast<std::size_t>(field - form.fields.begin())] = entry.second;
    }
    // Every box is checked before anything changes; the first refused one keeps the form up.
    std::vector<double> values;
    std::string message;
    // Every field, static ones included, is parsed in order, and parsing stops at the first
    // refusal.
    for (std::size_t i = 0; i < form.fields.size() && message.empty(); ++i) {
      const Result<double> parsed = ParseFormValue(form.fields[i], typed[i]);
      if (parsed) {
        values.push_back(parsed.value());
      } else {
        message = parsed.reason();
      }
    }
    if (message.empty()) {
      // Values are written only when every field parsed, so a refused form changes nothing.
      for (std::size_t i = 0; i < values.size(); ++i) form.fields[i].value = values[i];
      return true;
    }
    // Only the refusal message is logged; the next loop turn takes a fresh answer against the same
    // form text.
    Log(message);
  }
}

std::unique_ptr<ProgressDialog> HeadlessDialogs::OpenProgress(const std::string& caption) {
  Log(caption);
  std::optional<std::string> cancelAt;
  // Only a "cancel at" answer at the front is consumed; otherwise the dialog never cancels by
  // itself.
  if (!answers_.empty() && answers_.front().kind == Answer::Kind::CancelAt) {
    cancelAt = answers_.front().text;
    answers_.pop_front();
  }
  return std::make_unique<LoggedProgress>(*this, std::move(cancelAt));
}

// Returns true even when Press has no effect because Cancel and Close are both disabled.
bool HeadlessDialogs::PressProgressCancel() {
  if (!progress_) return false;
  progress_->Press();
  return true;
}

// Logs only when the control goes from hidden to shown; the button callback is dropped, so no
// button is ever pressed.
void HeadlessDialogs::ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)>) {
  if (shown && !playbackShown_) Log("Playback Control");
  playbackShown_ = shown;
}

}  // namespace platform::headless
