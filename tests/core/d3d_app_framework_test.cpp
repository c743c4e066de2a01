// Tests of device enumeration, device choice messages, error texts and the frame timer.
#include "core/d3d_app_framework.h"

#include "shell_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using platform::Format;

// A framework driven directly: no application hooks, the dialogs of a headless host.
class FrameworkTest : public ::testing::Test {
 protected:
  // Re-exports the base constructor and the protected useDepthBuffer_ so the fixture and cases can
  // set it.
  class Framework : public D3DAppFramework {
   public:
    using D3DAppFramework::D3DAppFramework;
    using D3DAppFramework::useDepthBuffer_;
  };

  void SetUp() override {
    // The scope routes dialogs to the headless host. TearDown ends it explicitly, before the
    // fixture's members are destroyed.
    dialogScope.emplace(&host.Dialogs());
    // With the depth buffer on, each mode must get a depth-stencil format; the first test below
    // expects D24S8.
    framework.useDepthBuffer_ = true;
  }
  void TearDown() override { dialogScope.reset(); }

  uint32_t Create(std::vector<AdapterReport> reports) {
    // Each device request records its type and the last present parameters, then returns a null
    // device.
    return framework.Create(std::move(reports), [this](D3DDeviceType type, const platform::PresentParameters& p) {
      createdTypes.push_back(type);
      params = p;
      return platform::CreateNullDevice(p);
    });
  }

  static AdapterReport Report(bool hardware, std::vector<DisplayMode> modes) {
    // The description shows up in the reference-device message ("reports (software)"). The desktop
    // is 1280x1024 X8R8G8B8, which decides which back-buffer formats count.
    AdapterReport report;
    report.description = hardware ? "gpu" : "software";
    report.hardware = hardware;
    report.desktop = {1280, 1024, Format::X8R8G8B8};
    report.modes = std::move(modes);
    return report;
  }

  // The exit status the host ends with after what the framework asked of it.
  int RunStatus() {
    struct Resting : platform::HostClient {
      // Returning false from the idle hook leaves the host's exit status as whatever the framework
      // set; after a failed Create that status is 1.
      bool OnIdle() override { return false; }
    } client;
    return host.Run(client);
  }

  std::ostringstream log;
  platform::headless::HeadlessHost host{platform::headless::HeadlessOptions{}, log,
                                        [](const std::string& r) { throw Unanswered{r}; }};
  std::optional<DialogHostScope> dialogScope;
  Framework framework{host};
  std::vector<D3DDeviceType> createdTypes;
  platform::PresentParameters params;
};

TEST_F(FrameworkTest, ModesBelow640By400AreDroppedAndNoUsableAdapterFails) {
  // Both modes are below 640x400, so no device survives. The device factory is never called, and
  // the error dialog is logged with its newlines escaped.
  EXPECT_EQ(Create({Report(true, {{320, 240}, {512, 384}})}), framework_error::kNoCompatibleDevices);
  EXPECT_EQ(log.str(), "dialog: Could not find any compatible Direct3D\\ndevices.\\n\\nThis sample will now exit.\n");
  EXPECT_TRUE(createdTypes.empty());
  EXPECT_EQ(RunStatus(), 1);
}

TEST_F(FrameworkTest, ModesAreDedupedSortedAndCappedPerDevice) {
  std::vector<DisplayMode> modes = {
      {1024, 768}, {640, 480}, {800, 600}, {640, 480}, {640, 480, Format::R5G6B5}, {640, 480, Format::A8R8G8B8},
      {640, 400}};
  // 400 extra distinct 700+i by 500 modes push the list past kMaxModesPerDevice, so the cap must
  // apply.
  for (uint32_t i = 0; i < 400; ++i) modes.push_back({700 + i, 500});
  AdapterReport report = Report(true, modes);
  ASSERT_EQ(Create({report}), 0u);
  const D3DDeviceInfo& device = framework.Adapters()[0].devices[0];
  // Duplicate 640x480 entries and the R5G6B5 mode do not take their own slots; 640x400 sorts
  // first.
  ASSERT_EQ(device.modes.size(), D3DAppFramework::kMaxModesPerDevice);
  // A8R8G8B8 (21) sorts after X8R8G8B8 (22); the 16-bit format is not a back-buffer format here.
  EXPECT_EQ(device.modes[0].width, 640u);
  EXPECT_EQ(device.modes[0].height, 400u);
  EXPECT_EQ(device.modes[1].height, 480u);
  EXPECT_EQ(device.modes[0].format, Format::X8R8G8B8);
  EXPECT_EQ(device.modes[0].depthStencilFormat, Format::D24S8);
  EXPECT_EQ(device.modes[0].behavior, vertex_processing::kPure | vertex_processing::kHardware);
  // The current mode index points at the 640x480 entry in the sorted list.
  EXPECT_EQ(device.currentMode, 1u);
  EXPECT_EQ(createdTypes, std::vector<D3DDeviceType>{D3DDeviceType::Hardware});
  // An empty log means a successful Create shows no dialog.
  EXPECT_EQ(log.str(), "");
}

TEST_F(FrameworkTest, DepthStencilIsTheFirstCandidateTheDeviceAccepts) {
  // The cases imply the preference order D15S1, then D24S8, then D24X4S4, whatever order the
  // adapter lists them in.
  const struct {
    std::vector<Format> accepted;
    Format expected;
  } cases[] = {
      {{Format::D24S8}, Format::D24S8},
      {{Format::D24X4S4, Format::D24S8}, Format::D24S8},
      {{Format::D24X4S4}, Format::D24X4S4},
      {{Format::D15S1, Format::D24S8}, Format::D15S1},
  };
  for (const auto& c : cases) {
    // A fresh framework per case keeps one enumeration from carrying into the next; the fixture's
    // host is shared.
    Framework fresh(host);
    fresh.useDepthBuffer_ = true;
    AdapterReport report = Report(true, {{640, 480}});
    report.depthStencilFormats = c.accepted;
    ASSERT_EQ(
        fresh.Create({report},
                     [](D3DDeviceType, const platform::PresentParameters& p) { return platform::CreateNullDevice(p); }),
        0u);
    EXPECT_EQ(fresh.Adapters()[0].devices[0].modes[0].depthStencilFormat, c.expected);
  }
}

TEST_F(FrameworkTest, NoDepthStencilFormatMeansNoDevice) {
  AdapterReport report = Report(true, {{640, 480}});
  // Neither D16 nor D24X8 is a candidate, so no mode gets a depth format and Create fails.
  report.depthStencilFormats = {Format::D16, Format::D24X8};
  EXPECT_EQ(Create({report}), framework_error::kNoCompatibleDevices);
}

TEST_F(FrameworkTest, ReferenceDeviceChoiceExplainsWhy) {
  // Each case makes the hardware adapter unusable for a different reason while the software
  // adapter works. Create still succeeds, logs the reason followed by this switching text, and
  // selects the reference device.
  const std::string switching =
      "\\n\\nDrawing with the software renderer the driver\\nreports (software), which implements\\n"
      "all of OpenGL 3.3 but runs very slowly.";
  AdapterReport cannotWindow = Report(true, {{640, 480}});
  cannotWindow.canRenderWindowed = false;
  AdapterReport noModes = Report(true, {{320, 200}});
  AdapterReport otherFormat = Report(true, {{640, 480}});
  otherFormat.backBufferFormats = {Format::R5G6B5};
  otherFormat.modes = {{640, 480, Format::R5G6B5}};
  const struct {
    std::vector<AdapterReport> reports;
    std::string text;
  } cases[] = {
      {{Report(false, {{640, 480}})}, "No hardware-accelerated OpenGL renderer\\nwas found."},
      {{noModes, Report(false, {{640, 480}})}, FrameworkErrorText(framework_error::kHalNotCompatible)},
      {{cannotWindow, Report(false, {{640, 480}})}, FrameworkErrorText(framework_error::kNoWindowedHal)},
      {{otherFormat, Report(false, {{640, 480}})}, FrameworkErrorText(framework_error::kNoDesktopHal)},
  };
  for (const auto& c : cases) {
    log.str("");
    Framework fresh(host);
    ASSERT_EQ(
        fresh.Create(c.reports,
                     [](D3DDeviceType, const platform::PresentParameters& p) { return platform::CreateNullDevice(p); }),
        0u);
    std::string expected = c.text;
    // The log writes newlines as the two characters backslash and n. Each newline in the expected
    // text is replaced the same way, and the search restarts at the replaced backslash, which is
    // not a newline.
    for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos;) expected.replace(at, 1, "\\n");
    EXPECT_EQ(log.str(), "dialog: " + expected + switching + "\n");
    EXPECT_EQ(fresh.Adapters()[fresh.CurrentAdapter()].devices[0].type, D3DDeviceType::Reference);
  }
}

TEST_F(FrameworkTest, WindowedBackBufferFollowsTheRenderArea) {
  ASSERT_EQ(Create({Report(true, {{640, 480}})}), 0u);
  // The windowed back buffer is 1024x768, not the 1280x1024 desktop or the 640x480 mode, and its
  // format follows the desktop.
  EXPECT_EQ(params.backBufferWidth, 1024u);
  EXPECT_EQ(params.backBufferHeight, 768u);
  EXPECT_EQ(params.backBufferFormat, Format::X8R8G8B8);
  EXPECT_TRUE(params.lockableBackBuffer);
  EXPECT_TRUE(params.enableAutoDepthStencil);
  // The framework also publishes its device through the global g_pDevice.
  EXPECT_EQ(g_pDevice, framework.Device());
  EXPECT_TRUE(framework.IsActive());
  EXPECT_TRUE(framework.IsReady());
}

TEST_F(FrameworkTest, FullscreenToggleTwiceReturnsToWindowed) {
  ASSERT_EQ(Create({Report(true, {{640, 480}, {1280, 1024}})}), 0u);
  ASSERT_EQ(framework.ToggleFullscreen(), 0u);
  EXPECT_FALSE(framework.IsWindowed());
  EXPECT_TRUE(host.IsFullscreen());
  // Fullscreen uses a 640 wide back buffer; toggling back must restore the 1024 windowed width and
  // leave the framework ready.
  EXPECT_EQ(framework.PresentParams().backBufferWidth, 640u);
  ASSERT_EQ(framework.ToggleFullscreen(), 0u);
  EXPECT_TRUE(framework.IsWindowed());
  EXPECT_FALSE(host.IsFullscreen());
  EXPECT_EQ(framework.PresentParams().backBufferWidth, 1024u);
  EXPECT_TRUE(framework.IsReady());
}

TEST(FrameworkErrorTextTest, KnownCodesAndFallback) {
  const struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0x8200000B, "Could not load required media."},
      {0x8200000C, "Could not reset the Direct3D device."},
      {0x8007000E, "Not enough memory."},
      {0x8876017C, "Not enough video memory."},
      {0x12345678, "Generic application error. Enable\ndebug output for detailed information."},
  };
  // Any code without its own text gets the generic message.
  for (const auto& c : cases) EXPECT_EQ(FrameworkErrorText(c.code), c.text) << std::hex << c.code;
  // Only the ending of this longer message is checked.
  EXPECT_TRUE(FrameworkErrorText(0x8200000D).ends_with("reference device.\n"));
}

TEST(FrameTimerTest, CommandsOnAnInjectedClock) {
  double now = 10.0;
  // The clock lambda reads now by reference, so each assignment below moves time for the timer.
  FrameTimer timer([&] { return now; });
  timer.Query(TimerCommand::Reset);
  now = 12.5;
  EXPECT_DOUBLE_EQ(timer.Query(TimerCommand::GetAppTime), 2.5);
  EXPECT_DOUBLE_EQ(timer.Query(TimerCommand::GetElapsedTime), 2.5);
  // Elapsed time is measured from the previous elapsed query, so an immediate second query gives
  // 0.
  EXPECT_DOUBLE_EQ(timer.Query(TimerCommand::GetElapsedTime), 0.0);
  timer.Query(TimerCommand::Stop);
  now = 20.0;
  // While stopped, application time stays frozen at 2.5 even though the clock moved to 20.
  EXPECT_DOUBLE_EQ(timer.Query(TimerCommand::GetAppTime), 2.5);
  timer.Query(TimerCommand::Advance);
  // Advance steps a stopped timer by 0.1, from 2.5 to 2.6.
  EXPECT_NEAR(timer.Query(TimerCommand::GetAppTime), 2.6, 1e-9);
  timer.Query(TimerCommand::Start);
  now = 21.0;
  // The single step taken while stopped stays in the application time.
  EXPECT_NEAR(timer.Query(TimerCommand::GetAppTime), 3.6, 1e-9);
  // Absolute time is the raw clock, unaffected by Stop and Advance.
  EXPECT_DOUBLE_EQ(timer.Query(TimerCommand::GetAbsoluteTime), 21.0);
}

}  // namespace
