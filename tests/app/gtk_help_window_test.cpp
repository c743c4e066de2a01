// Help Contents (F1) in the real GTK window on a private Xvfb, with the desktop's handler for the guide
// chosen by the test: a viewer that takes the guide, none at all, or one that needs a terminal the desktop
// lacks. When the desktop cannot show the guide, the program says so in a box of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_x_server.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

using test_support::StopChild;

// A window the user sees: mapped, managed (no tool tip or menu), with its title.
struct ShownWindow {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
};

std::vector<ShownWindow> ShownWindows(Display* display) {
  std::vector<ShownWindow> shown;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return shown;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        attributes.override_redirect)
      continue;
    ShownWindow window{"", attributes.x, attributes.y, attributes.width, attributes.height};
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) window.title = name;
    XFree(name);
    shown.push_back(window);
  }
  XFree(children);
  return shown;
}

// A key pressed and released as a keyboard on the server would; without a window manager the key goes to the
// window under the pointer.
void PressKey(Display* display, KeySym symbol) {
  const KeyCode key = XKeysymToKeycode(display, symbol);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XFlush(display);
}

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
  StartProgram(server.Display(), c.handler != Handler::Missing);
  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);

  // The main window alone on the screen for a while: start-up is done. A second window before that is the
  // software renderer's notice, which Return answers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int settled = 0;
  ShownWindow main;
  while (settled < 8 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::vector<ShownWindow> shown = ShownWindows(display);
    settled = shown.size() == 1 ? settled + 1 : 0;
    if (shown.size() == 1) main = shown[0];
    if (shown.size() > 1) PressKey(display, XK_Return);
  }
  ASSERT_EQ(settled, 8) << "the main window never stood alone";

  XTestFakeMotionEvent(display, -1, main.x + main.width / 2, main.y + main.height / 2, CurrentTime);
  PressKey(display, XK_F1);
  bool boxShown = false;
  std::string shownFile;
  const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!boxShown && shownFile.empty() && std::chrono::steady_clock::now() < wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    for (const ShownWindow& window : ShownWindows(display)) boxShown = boxShown || window.title == kGuideBoxTitle;
    shownFile = ReadText(folder_ / "shown.txt");
  }
  if (c.handler == Handler::Viewer) {
    EXPECT_EQ(fs::path(shownFile), fs::path(KELPA_BINARY_DIR) / "app" / "UserGuide.html");
    EXPECT_FALSE(boxShown);
  } else {
    EXPECT_TRUE(boxShown) << "no box titled \"" << kGuideBoxTitle << "\" after F1";
    EXPECT_EQ(shownFile, "");
    // The box is answered, and the program goes on.
    PressKey(display, XK_Return);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_NE(waitpid(program_, nullptr, WNOHANG), program_) << "the program ended";
  }
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Handlers, GtkHelpWindowTest,
                         ::testing::Values(HelpCase{"Viewer", Handler::Viewer}, HelpCase{"NoHandler", Handler::Missing},
                                           HelpCase{"NeedsTerminal", Handler::NeedsTerminal}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.what); });

}  // namespace
