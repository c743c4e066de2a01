// Runs `kelpa --headless` in a fresh folder of its own and collects what it prints to standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_folder.h"

// Events that make a selected lathe from a typed five-point profile, its axis x = 0 from y = -2 to y = 2.
inline constexpr const char* kLatheEvents =
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:0,-2,0\n"
    "command !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
    "command !?ScratchCurve:AddPoint:1.8,-1,0\n"
    "command !?ScratchCurve:AddPoint:1.0,1,0\n"
    "command !?ScratchCurve:AddPoint:0,2,0\n"
    "command !Scene:Create:Lathe\n";

// Item 1: a vase about the y axis from y = -2 to 2. Item 2: a plate of radius 4 under it, the profile out along
// its top at y = -2 and back along its bottom, so the lathe's axis is the y axis.
inline const std::string kVaseOnPlate =
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
    "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:1.6,0,0\n"
    "command !?ScratchCurve:AddPoint:1.0,1,0\ncommand !?ScratchCurve:AddPoint:0,2,0\n"
    "command !Scene:Create:Lathe\n"
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:2,-2,0\n"
    "command !?ScratchCurve:AddPoint:4,-2,0\ncommand !?ScratchCurve:AddPoint:4,-2.1,0\n"
    "command !?ScratchCurve:AddPoint:2,-2.1,0\ncommand !?ScratchCurve:AddPoint:0,-2.1,0\n"
    "command !Scene:Create:Lathe\n";

class KelpaRunFixture : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::FreshTestFolder("e2e"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

 public:
  // What a run leaves: its status and standard error.
  struct Result {
    int status = -1;
    // Everything but the software-renderer notice, which only machines without a GPU show.
    std::string errors;
    std::string rendererNotice;
  };
  static constexpr const char* kRendererNoticeStart = "dialog: No hardware-accelerated OpenGL renderer";

  // Runs the program with its settings and standard error in `folder`, so runs in different folders can
  // go side by side; from `workingFolder` when one is given (the program looks there first for its files).
  static Result RunIn(const std::filesystem::path& folder, const std::string& arguments,
                      const std::string& environment = "", const std::filesystem::path& workingFolder = {});

 protected:
  // `environment` is put before the program as NAME=VALUE words.
  Result Run(const std::string& arguments, const std::string& environment = "") {
    return RunIn(folder_, arguments, environment);
  }

  std::filesystem::path folder_;
};

inline KelpaRunFixture::Result KelpaRunFixture::RunIn(const std::filesystem::path& folder, const std::string& arguments,
                                                      const std::string& environment,
                                                      const std::filesystem::path& workingFolder) {
  const std::filesystem::path program = std::filesystem::path(KELPA_BINARY_DIR) / "app" / "kelpa";
  const std::filesystem::path errors = folder / "stderr.txt";
  const std::string command = (workingFolder.empty() ? "" : "cd '" + workingFolder.string() + "' && ") +
                              "env -u DISPLAY -u WAYLAND_DISPLAY KELPA_CONFIG_DIR='" + (folder / "config").string() +
                              "' " + environment + " '" + program.string() + "' " + arguments + " >/dev/null 2>'" +
                              errors.string() + "'";
  const int raw = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errors);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kRendererNoticeStart))
      result.rendererNotice = line;
    else
      result.errors += line + "\n";
  }
  return result;
}
