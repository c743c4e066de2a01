// Runs the program's shell on the GTK host under a private Xvfb: the window opens with its menu
// bar, a frame is rendered, and the frame closes through the exit prompt.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/core_globals.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/gtk/gtk_host.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_contexts.h"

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
  bool EditForm(platform::FormRequest&) override { return false; }
  std::vector<std::string> shown;
};

// The program's frame clears to a known colour and reads it back; then the window is closed as its
// close button would close it. The device comes from the host's renderer.
class ClearingProgram : public test_support::RecordingAppClient, public DeviceSource {
 public:
  explicit ClearingProgram(platform::gtk::GtkHost& host) : host_(host) {}

  bool DrawFrame(platform::Device& device) override {
    sawMenuBar = host_.HasMenuBar();
    device.Clear(0, nullptr, platform::ClearFlag::Target, 0xFF336699u, 1.0f, 0);
    platform::RefPtr<platform::Surface> back;
    if (platform::Succeeded(device.GetBackBuffer(0, platform::BackBufferType::Mono, back.Put())) && back) {
      platform::LockedRect locked;
      const platform::Rect corner{0, 0, 1, 1};
      if (platform::Succeeded(back->LockRect(&locked, &corner, 0))) {
        std::memcpy(&drawnPixel, locked.bits, 4);
        back->UnlockRect();
      }
    }
    host_.Post([this] { host_.CloseFrame(); });
    return true;
  }
  bool SaveDocument() override { return true; }

  std::vector<AdapterReport> Adapters() override {
    renderer = host_.Surface() ? host_.Surface()->RendererName() : "";
    return {ReportForRenderer(renderer, false, host_.ScreenSize())};
  }
  Result<platform::RefPtr<platform::Device>> CreateDevice(D3DDeviceType,
                                                          const platform::PresentParameters& params) override {
    return host_.CreateDevice(params);
  }

  bool sawMenuBar = false;
  uint32_t drawnPixel = 0;
  std::string renderer;

 private:
  platform::gtk::GtkHost& host_;
};

TEST(GtkHostSmokeTest, OpensWithMenuBarRendersAFrameAndClosesCleanly) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  // The private display has no accessibility bus to talk to.
  setenv("NO_AT_BRIDGE", "1", 1);
  ASSERT_TRUE(platform::gtk::GtkHost::OpenDisplay(nullptr, nullptr));

  platform::gtk::GtkHost host(CMainFrame::kCreationSize);
  test_support::CoreWiring wiring;
  AnswerNo dialogs;
  DialogHostScope scope(&dialogs);
  CommandRouter& router = wiring.router;
  InputHandler& input = wiring.input;
  test_support::RecordingMenuCommands menu;
  ClearingProgram program(host);
  CKelpaApp app(host);
  app.Attach(program, router, input);
  const CoreGlobals published(app, router, input, wiring.undo);
  app.SetDeviceSource(program);
  CMainFrame frame(app, input, menu, host);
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
  EXPECT_TRUE(program.sawMenuBar);
  EXPECT_FALSE(program.renderer.empty());
  EXPECT_EQ(program.drawnPixel & 0xFFFFFFu, 0x336699u) << "renderer " << program.renderer;
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{CKelpaApp::kExitPrompt});
}

}  // namespace
