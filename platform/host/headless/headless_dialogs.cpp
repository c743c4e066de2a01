// Queue-answered dialogs for the headless host.
#include "platform/host/headless/headless_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::headless {
namespace {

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
  }
  return "?";
}

class LoggedProgress : public ProgressDialog {
 public:
  void SetStatus(const std::string&) override {}
  void SetPercent(int) override {}
  void EnableCancel(bool) override {}
  void EnableClose(bool) override {}
  bool CancelRequested() const override { return false; }
};

}  // namespace

HeadlessDialogs::HeadlessDialogs(std::vector<Answer> answers, std::ostream& log, UnansweredHandler onUnanswered)
    : answers_(answers.begin(), answers.end()), log_(log), onUnanswered_(std::move(onUnanswered)) {
  if (!onUnanswered_) {
    onUnanswered_ = [this](const std::string& reason) {
      log_ << "kelpa: " << reason << std::endl;
      std::fflush(nullptr);
      std::_Exit(3);
    };
  }
}

void HeadlessDialogs::Log(const std::string& text) { log_ << "dialog: " << EscapeNewlines(text) << std::endl; }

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
    default:
      return DialogAnswer::Cancel;
  }
}

std::optional<std::string> HeadlessDialogs::ChooseFile(const FileDialogRequest& request) {
  const std::string text = (request.title.empty() ? std::string(request.save ? "Save As" : "Open") : request.title) +
                           (request.filter.empty() ? "" : " (" + request.filter + ")");
  Log(text);
  const Answer answer = Take(text, {Answer::Kind::File, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  return request.save ? WithDefaultExtension(answer.text, request.defaultExtension) : answer.text;
}

std::optional<RgbColour> HeadlessDialogs::ChooseColour(RgbColour initial) {
  const std::string text =
      "Color " + std::to_string(initial.r) + "," + std::to_string(initial.g) + "," + std::to_string(initial.b);
  Log(text);
  const Answer answer = Take(text, {Answer::Kind::Colour, Answer::Kind::Ok, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  return answer.kind == Answer::Kind::Ok ? initial : answer.colour;
}

std::optional<std::string> HeadlessDialogs::EnterText(const std::string& title, const std::string& initial) {
  Log(title);
  const Answer answer = Take(title, {Answer::Kind::Text, Answer::Kind::Ok, Answer::Kind::Cancel});
  if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
  const std::string& text = answer.kind == Answer::Kind::Ok ? initial : answer.text;
  return text.substr(0, kMaxEnteredText);
}

std::optional<std::vector<int64_t>> HeadlessDialogs::EditNumbers(const NumberForm& form) {
  std::vector<NumberField> fields;
  std::string text = form.title + ":";
  for (const auto& line : form.lines) {
    if (const auto* field = std::get_if<NumberField>(&line)) {
      fields.push_back(*field);
      text += " " + field->label + " " + std::to_string(field->value) + ";";
    } else {
      text += " " + std::get<std::string>(line) + ";";
    }
  }
  text.pop_back();
  Log(text);
  std::vector<std::string> typed;
  for (const NumberField& field : fields) typed.push_back(std::to_string(field.value));
  while (true) {
    const Answer answer = Take(text, {Answer::Kind::Text, Answer::Kind::Ok, Answer::Kind::Cancel});
    if (answer.kind == Answer::Kind::Cancel) return std::nullopt;
    if (answer.kind == Answer::Kind::Text) {
      std::string words = answer.text;
      std::ranges::replace(words, ',', ' ');
      std::size_t at = 0;
      for (std::string& value : typed) {
        const std::size_t start = words.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        at = std::min(words.find(' ', start), words.size());
        value = words.substr(start, at - start);
      }
    }
    std::vector<int64_t> values;
    std::string message;
    for (std::size_t i = 0; i < fields.size() && message.empty(); ++i) {
      const NumberCheck checked = CheckNumberText(typed[i], fields[i]);
      if (checked.value) values.push_back(*checked.value);
      message = checked.message;
    }
    if (message.empty()) return values;
    Log(message);
  }
}

void HeadlessDialogs::ShowAbout(const std::string& product, const std::string& versionText) {
  Log("About " + product + " " + versionText);
  TakeOptionalOk();
}

std::unique_ptr<ProgressDialog> HeadlessDialogs::OpenProgress(const std::string& caption) {
  Log(caption);
  return std::make_unique<LoggedProgress>();
}

void HeadlessDialogs::ShowPlaybackControl(bool shown, std::function<void(PlaybackButton)>) {
  if (shown && !playbackShown_) Log("Playback Control");
  playbackShown_ = shown;
}

}  // namespace platform::headless
