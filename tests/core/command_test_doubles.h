// Test doubles for the command bus: a target that logs what it receives and a scripted dialog host.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/command_target.h"
#include "platform/host/dialogs.h"

struct ReceivedCommand {
  std::string verb;
  std::string arguments;
  bool operator==(const ReceivedCommand&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReceivedCommand& command) {
  return out << "{\"" << command.verb << "\", \"" << command.arguments << "\"}";
}

// Logs every verb it receives; an optional reaction lets a test send lines from inside a handler.
class LoggingTarget : public CommandTarget {
 public:
  explicit LoggingTarget(std::string name) : name_(std::move(name)) {}

  void HandleCommand(const std::string& verb, const std::string& arguments) override {
    received.push_back({verb, arguments});
    if (reaction) reaction(verb, arguments);
  }
  std::string GetName() override { return name_; }

  std::vector<ReceivedCommand> received;
  std::function<void(const std::string&, const std::string&)> reaction;

 private:
  std::string name_;
};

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

// Installs a dialog host for the life of a test.
class DialogHostScope {
 public:
  explicit DialogHostScope(platform::DialogHost* host) : previous_(platform::GetDialogHost()) {
    platform::SetDialogHost(host);
  }
  ~DialogHostScope() { platform::SetDialogHost(previous_); }
  DialogHostScope(const DialogHostScope&) = delete;
  DialogHostScope& operator=(const DialogHostScope&) = delete;

 private:
  platform::DialogHost* previous_;
};

// A fresh folder per test for script files.
inline std::filesystem::path MakeTestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '_';
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelpa_bus_tests" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}
