// Runs the program's shell on the GTK host under a private Xvfb: the window opens with its menu
// bar, a frame is rendered, and the frame closes through the exit prompt.
#include <cerrno>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/gtk/gtk_host.h"

namespace {

// Answers the exit prompt with No and counts what it was asked.
class AnswerNo : public platform::DialogHost {
 public:
  platform::DialogAnswer ShowMessage(const std::string& text, const std::string&, platform::MessageButtons,
                                     platform::MessageIcon) override {
    shown.push_back(text);
    return platform::DialogAnswer::No;
  }
  std::optional<std::string> ChooseFile(const platform::FileDialogRequest&) override { return std::nullopt; }
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour) override { return std::nullopt; }
  std::optional<std::string> EnterText(const std::string&, const std::string&) override { return std::nullopt; }
  std::vector<std::string> shown;
};

// An Xvfb server on a display it picks itself; stopped when the test ends.
class PrivateXServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server may write the number and its line end separately, and dies if the pipe is gone
    // before it is done: read the whole line and keep our end open while the server runs.
    status_fd_ = fds[0];
    std::string text;
    char c = 0;
    while (pid_ > 0 && text.size() < 16) {
      const ssize_t got = read(status_fd_, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || c == '\n') break;
      text += c;
    }
    if (text.empty()) return false;
    display_ = ":" + text;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (status_fd_ >= 0) close(status_fd_);
  }

 private:
  pid_t pid_ = -1;
  int status_fd_ = -1;
  std::string display_;
};

bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (std::filesystem::exists(std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb")) return true;
    start = end + 1;
  }
  return false;
}

TEST(GtkHostSmokeTest, OpensWithMenuBarRendersAFrameAndClosesCleanly) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  PrivateXServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  // The private display has no accessibility bus to talk to.
  setenv("NO_AT_BRIDGE", "1", 1);
  ASSERT_TRUE(platform::gtk::GtkHost::OpenDisplay(nullptr, nullptr));

  platform::gtk::GtkHost host(CMainFrame::kCreationSize);
  AnswerNo dialogs;
  platform::SetDialogHost(&dialogs);
  CommandRouter router;
  g_pCommandRouter = &router;
  InputHandler input;
  CKelpaApp app;
  app.Attach(&host, &router, &input);
  CMainFrame frame(app, input, host);
  frame.SetCommandMap([&app](int id) { return HandleAppCommand(app, id); }, AppCommandState);
  std::string renderer;
  app.SetDeviceSource(
      [&] {
        renderer = host.Surface() ? host.Surface()->RendererName() : "";
        return std::vector{ReportForRenderer(renderer, false, host.ScreenSize())};
      },
      [&host](D3DDeviceType, const platform::PresentParameters& params) { return host.CreateDevice(params); });
  bool sawMenuBar = false;
  uint32_t drawnPixel = 0;
  // The frame clears to a known colour and reads it back; then the window is closed as its
  // close button would close it.
  app.Seams().drawFrame = [&] {
    sawMenuBar = host.HasMenuBar();
    platform::Device* device = app.Device();
    device->Clear(0, nullptr, platform::ClearFlag::Target, 0xFF336699u, 1.0f, 0);
    platform::RefPtr<platform::Surface> back;
    if (platform::Succeeded(device->GetBackBuffer(0, platform::BackBufferType::Mono, back.Put())) && back) {
      platform::LockedRect locked;
      const platform::Rect corner{0, 0, 1, 1};
      if (platform::Succeeded(back->LockRect(&locked, &corner, 0))) {
        std::memcpy(&drawnPixel, locked.bits, 4);
        back->UnlockRect();
      }
    }
    host.Post([&host] { host.CloseFrame(); });
    return 0u;
  };
  // A guard against a hung display: the run ends with a failure status instead of never.
  const guint guard = g_timeout_add_seconds(
      60,
      [](gpointer data) {
        static_cast<platform::gtk::GtkHost*>(data)->Quit(4);
        return G_SOURCE_REMOVE;
      },
      &host);
  host.SetMenuBar(AppMenus());
  app.InitInstance("Kelpa");
  EXPECT_EQ(host.Title(), "Kelpa");

  const int status = host.Run(frame);
  if (status != 4) g_source_remove(guard);
  EXPECT_EQ(status, 0);
  EXPECT_GE(app.FramesDrawn(), 1u);
  EXPECT_TRUE(sawMenuBar);
  EXPECT_FALSE(renderer.empty());
  EXPECT_EQ(drawnPixel & 0xFFFFFFu, 0x336699u) << "renderer " << renderer;
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{CKelpaApp::kExitPrompt});
  platform::SetDialogHost(nullptr);
  g_pCommandRouter = nullptr;
}

}  // namespace
