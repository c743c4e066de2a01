// Test doubles for the command bus: a target that logs what it receives, and script folders.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/test_folder.h"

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

// A fresh folder per test for script files; the process's folders go when it ends.
inline std::filesystem::path MakeTestFolder() {
  struct Folders {
    std::vector<std::filesystem::path> made;
    ~Folders() {
      std::error_code ignored;
      for (const std::filesystem::path& folder : made) std::filesystem::remove_all(folder, ignored);
    }
  };
  static Folders folders;
  folders.made.push_back(test_support::FreshTestFolder("bus"));
  return folders.made.back();
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}
