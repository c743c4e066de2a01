// A running program on the headless host for tests: application object, frame, input handler, router and undo
// ring over a device that can be told to fail, published as the composition root publishes them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "core/command_router.h"
#include "core/core_globals.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/published.h"
#include "core/redraw.h"
#include "core/render_view.h"
#include "core/undo_manager.h"
#include "faulty_device.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/recording_contexts.h"

struct Unanswered {
  std::string reason;
};

// The fixture is where the application's devices come from.
class ShellTest : public ::testing::Test, public DeviceSource {
 protected:
  // Builds the program on a headless host with these answers and events.
  void Build(const std::string& answers = "", const std::string& events = "", bool hardware = true) {
    // A rebuild drops the old program in the order it hangs together.
    published_.reset();
    frame.reset();
    app.reset();
    hardware_ = hardware;
    platform::headless::HeadlessOptions options;
    options.size = {640, 480};
    options.answers = platform::headless::ParseAnswers(answers, "answers").value();
    options.events = platform::headless::ParseEvents(events, "events").value();
    host = std::make_unique<platform::headless::HeadlessHost>(
        std::move(options), log, [](const std::string& reason) { throw Unanswered{reason}; });
    g_resizePending = 0;
    g_selectionUpdateRequested = false;
    ClearRedraw();
    app = std::make_unique<CKelpaApp>(*host);
    app->Attach(client, router, input);
    app->SetDeviceSource(*this);
    // Every clock reading moves on, so no frame is skipped for want of elapsed time.
    app->SetTimerClock([this] { return clock += 0.01; });
    frame = std::make_unique<CMainFrame>(*app, input, menu, *host);
    published_.emplace(*host, *app, router, input, undoRing, frame->View());
    app->InitInstance("Kelpa");
  }

  void TearDown() override {
    published_.reset();
    ClearRedraw();
  }

  std::vector<AdapterReport> Adapters() override {
    return {ReportForRenderer("test renderer", !hardware_, host->ScreenSize())};
  }
  Result<platform::RefPtr<platform::Device>> CreateDevice(D3DDeviceType,
                                                          const platform::PresentParameters& params) override {
    ++deviceCreations;
    if (failCreation) return Status::Error("refused by the test");
    device = test_support::FaultyDevice::Create(params);
    device->failReset = failReset;
    return platform::RefPtr<platform::Device>::Share(device.get());
  }

  int Draws() const { return static_cast<int>(std::count(client.calls.begin(), client.calls.end(), "draw")); }

  std::ostringstream log;
  std::unique_ptr<platform::headless::HeadlessHost> host;
  CommandRouter router;
  test_support::RecordingInputContext inputContext;
  InputHandler input{inputContext};
  test_support::RecordingUndoContext undoContext;
  UndoManager undoRing{undoContext};
  test_support::RecordingAppClient client;
  test_support::RecordingMenuCommands menu;
  std::unique_ptr<CKelpaApp> app;
  std::unique_ptr<CMainFrame> frame;
  platform::RefPtr<test_support::FaultyDevice> device;
  int deviceCreations = 0;
  bool failCreation = false;
  // Devices made from now on refuse to reset.
  bool failReset = false;
  double clock = 0;

 private:
  // What the program publishes: the host's dialogs, the core's objects and the frame's render view.
  struct Publication {
    Publication(platform::headless::HeadlessHost& host, CKelpaApp& app, CommandRouter& router, InputHandler& input,
                UndoManager& undo, CRenderView& view)
        : dialogs(platform::SetDialogHost, host.Dialogs()),
          core(app, router, input, undo),
          renderView(g_pRenderView, view) {}
    Published<platform::DialogHost> dialogs;
    CoreGlobals core;
    Published<CRenderView> renderView;
  };

  bool hardware_ = true;
  std::optional<Publication> published_;
};
