// A running program on the headless host for tests: application object, frame, input handler and
// router over a device that can be told to fail.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "faulty_device.h"
#include "platform/host/headless/headless_host.h"

struct Unanswered {
  std::string reason;
};

class ShellTest : public ::testing::Test {
 protected:
  // Builds the program on a headless host with these answers and events.
  void Build(const std::string& answers = "", const std::string& events = "", bool hardware = true) {
    // A rebuild drops the old program in the order it hangs together.
    frame.reset();
    app.reset();
    platform::headless::HeadlessOptions options;
    options.size = {640, 480};
    options.answers = platform::headless::ParseAnswers(answers, "answers").answers;
    options.events = platform::headless::ParseEvents(events, "events").events;
    host = std::make_unique<platform::headless::HeadlessHost>(
        std::move(options), log, [](const std::string& reason) { throw Unanswered{reason}; });
    platform::SetDialogHost(&host->Dialogs());
    g_pCommandRouter = &router;
    g_resizePending = 0;
    g_selectionUpdateRequested = false;
    app = std::make_unique<CKelpaApp>();
    app->Attach(host.get(), &router, &input);
    app->SetDeviceSource(
        [this, hardware] { return std::vector{ReportForRenderer("test renderer", !hardware, host->ScreenSize())}; },
        [this](D3DDeviceType, const platform::PresentParameters& params) {
          ++deviceCreations;
          if (failCreation) return platform::DeviceResult{nullptr, "refused by the test"};
          device = test_support::FaultyDevice::Create(params);
          return platform::DeviceResult{platform::RefPtr<platform::Device>::Share(device.get()), ""};
        });
    // Every clock reading moves on, so no frame is skipped for want of elapsed time.
    app->SetTimerClock([this] { return clock += 0.01; });
    app->Seams().startup = [this] {
      calls.push_back("startup");
      return 0u;
    };
    app->Seams().openPath = [this](const std::string& path) { calls.push_back("open " + path); };
    app->Seams().prepareFrame = [this] { calls.push_back("prepare"); };
    app->Seams().drawFrame = [this] {
      calls.push_back("draw");
      return 0u;
    };
    app->Seams().addRedrawFlags = [this](uint32_t flags) { redrawFlags |= flags; };
    app->Seams().redrawFlags = [this] { return redrawFlags; };
    app->Seams().clearRedraw = [this] { redrawFlags = 0; };
    app->Seams().setFrameFlags = [this](uint32_t flags) { frameFlags.push_back(flags); };
    frame = std::make_unique<CMainFrame>(*app, input, *host);
    app->InitInstance("Kelpa");
  }

  void TearDown() override {
    platform::SetDialogHost(nullptr);
    g_pCommandRouter = nullptr;
  }

  int Draws() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "draw")); }

  std::ostringstream log;
  std::unique_ptr<platform::headless::HeadlessHost> host;
  CommandRouter router;
  InputHandler input;
  std::unique_ptr<CKelpaApp> app;
  std::unique_ptr<CMainFrame> frame;
  platform::RefPtr<test_support::FaultyDevice> device;
  int deviceCreations = 0;
  bool failCreation = false;
  double clock = 0;
  uint32_t redrawFlags = 0;
  std::vector<uint32_t> frameFlags;
  std::vector<std::string> calls;
};
