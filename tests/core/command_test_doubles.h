// Test doubles for the command bus: a target that logs what it receives, and script folders.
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
#include "tests/support/scripted_dialogs.h"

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
