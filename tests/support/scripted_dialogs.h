// A dialog host that answers from its fields and keeps every request and message, and the scope that makes one
// the program's for a while.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/published.h"
#include "platform/host/dialogs.h"

// Answers file dialogs from a queue (cancel when empty) and colour dialogs with one colour, and keeps every
// request and message.
class ScriptedDialogHost : public platform::DialogHost {
 public:
  platform::DialogAnswer ShowMessage(const std::string& text, const std::string&, platform::MessageButtons,
                                     platform::MessageIcon) override {
    messages.push_back(text);
    return platform::DialogAnswer::Ok;
  }
  std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) override {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour) override { return colourAnswer; }
  std::optional<std::string> EnterText(const std::string&, const std::string&) override { return std::nullopt; }
  bool EditForm(platform::FormRequest&) override { return false; }
  void ShowPlaybackControl(bool shown, std::function<void(platform::PlaybackButton)> onButton) override {
    playbackShown.push_back(shown);
    playbackButtons = std::move(onButton);
  }

  std::deque<std::optional<std::string>> fileAnswers;
  // Every colour dialog answers this (cancel when none).
  std::optional<platform::RgbColour> colourAnswer;
  std::vector<bool> playbackShown;
  std::function<void(platform::PlaybackButton)> playbackButtons;
  std::vector<platform::FileDialogRequest> fileRequests;
  std::vector<std::string> messages;
};

// Makes a dialog host the program's for the life of a test.
class DialogHostScope : public Published<platform::DialogHost> {
 public:
  explicit DialogHostScope(platform::DialogHost* host) : Published(platform::SetDialogHost, *host) {}
};
