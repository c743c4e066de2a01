// Help Contents (F1) in the real GTK window on a private Xvfb, with the desktop's handler for the guide
// chosen by the test: a viewer that takes the guide, none at all, or one that needs a terminal the desktop
// lacks. When the desktop cannot show the guide, the program says so in a box of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/private_x_server.h"

// Last: it brings in Xlib.
#include "tests/app/shown_windows.h"

namespace {

namespace fs = std::filesystem;

using test_support::PressKey;
using test_support::ShownWindows;
using test_support::StopChild;
using test_support::WaitForWindows;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where the guide goes when F1 is pressed.
enum class Handler { Viewer, Missing, NeedsTerminal };

struct HelpCase {
  const char* what;
  Handler handler;
};
void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.what; }

class GtkHelpWindowTest : public ::testing::TestWithParam<HelpCase> {
 protected:
  static constexpr const char* kGuideBoxTitle = "User Guide";
  static constexpr const char* kPlaybackTitle = "Playback Control";

  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kelpa_gtk_help_" + std::to_string(getpid()) + "_" + std::to_string(int(GetParam().handler)));
    fs::remove_all(folder_);
    for (const char* sub : {"config", "data/applications", "xdg-config", "no-programs"})
      fs::create_directories(folder_ / sub);
  }
  void TearDown() override {
    StopChild(program_);
    fs::remove_all(folder_);
  }

  // A desktop entry for HTML documents, the default for them; the viewer writes the file it was given.
  void InstallHandler(bool needsTerminal) {
    const fs::path viewer = folder_ / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (folder_ / "shown.txt").string() << "'\n";
    fs::permissions(viewer, fs::perms::owner_all);
    std::ofstream(folder_ / "data/applications/guide-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Guide Viewer\nExec=" << viewer.string()
        << " %f\nTerminal=" << (needsTerminal ? "true" : "false") << "\nMimeType=text/html;\n";
    std::ofstream(folder_ / "xdg-config/mimeapps.list") << "[Default Applications]\ntext/html=guide-viewer.desktop\n";
  }

  // The program on `display`, with a desktop of the test's making: the system's type database only when a
  // handler is installed, and no programs on the path, so no terminal can be found.
  void StartProgram(const std::string& display, bool systemTypes) {
    const fs::path program = fs::path(KELPA_BINARY_DIR) / "app" / "kelpa";
    const fs::path script = folder_ / "nothing.txt";
    std::ofstream(script) << "SetListener:Scene\n";
    program_ = fork();
    if (program_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("KELPA_CONFIG_DIR", (folder_ / "config").c_str(), 1);
      setenv("NO_AT_BRIDGE", "1", 1);
      setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
      setenv("XDG_DATA_DIRS", systemTypes ? "/usr/share" : (folder_ / "no-programs").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder_ / "xdg-config").c_str(), 1);
      setenv("XDG_CONFIG_DIRS", (folder_ / "no-programs").c_str(), 1);
      setenv("PATH", (folder_ / "no-programs").c_str(), 1);
      execl(program.c_str(), program.c_str(), script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  fs::path folder_;
  pid_t program_ = -1;
};

TEST_P(GtkHelpWindowTest, F1ShowsTheGuideOrSaysWhyNot) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  const HelpCase& c = GetParam();
  if (c.handler != Handler::Missing) InstallHandler(c.handler == Handler::NeedsTerminal);
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  const std::string display = server.Display();
  ShownWindows windows(display);
  ASSERT_TRUE(windows.Watching());
  StartProgram(display, c.handler != Handler::Missing);

  // Start-up is over once the start-up script has played: its Playback Control has shown and gone. The
  // software renderer's notice before it takes Return.
  ASSERT_TRUE(WaitForWindows(windows, program_, [&] {
    windows.AnswerUp(display);
    return windows.TitlesShown().contains(kPlaybackTitle) && !windows.Up(kPlaybackTitle, false);
  })) << "the start-up script never played to its end";
  const std::optional<Window> main = windows.Up("Kelpa", false);
  ASSERT_TRUE(main.has_value());

  PressKey(display, XK_F1, main);
  std::string shownFile;
  ASSERT_TRUE(WaitForWindows(windows, program_, [&] {
    shownFile = ReadText(folder_ / "shown.txt");
    return windows.TitlesShown().contains(kGuideBoxTitle) || !shownFile.empty();
  })) << "F1 showed neither the guide nor a box";
  const bool boxShown = windows.TitlesShown().contains(kGuideBoxTitle);
  if (c.handler == Handler::Viewer) {
    EXPECT_EQ(fs::path(shownFile), fs::path(KELPA_BINARY_DIR) / "app" / "UserGuide.html");
    EXPECT_FALSE(boxShown);
  } else {
    const std::optional<Window> box = windows.Up(kGuideBoxTitle, true);
    ASSERT_TRUE(box.has_value()) << "no box titled \"" << kGuideBoxTitle << "\" after F1";
    EXPECT_EQ(shownFile, "");
    // The box is answered, and the program goes on.
    PressKey(display, XK_Return, box);
    EXPECT_TRUE(WaitForWindows(windows, program_, [&] { return !windows.Up(kGuideBoxTitle, true); }))
        << "the box stayed";
    EXPECT_TRUE(program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0) << "the program ended";
  }
}

INSTANTIATE_TEST_SUITE_P(Handlers, GtkHelpWindowTest,
                         ::testing::Values(HelpCase{"Viewer", Handler::Viewer}, HelpCase{"NoHandler", Handler::Missing},
                                           HelpCase{"NeedsTerminal", Handler::NeedsTerminal}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.what); });

}  // namespace
