// Tests of the application object's start-up, idle step, exit prompt and device reset.
#include "core/kelpa_app.h"

#include <filesystem>
#include <fstream>

#include "command_test_doubles.h"
#include "shell_fixture.h"

namespace {

std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
  // Names the file with the process id as well as the given name so separate runs sharing the temp
  // folder do not overwrite each other's scripts.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kelpa_app_" + std::to_string(::getpid()) + "_" + name);
  // The stream is a temporary destroyed at the end of this statement, so the text is flushed and
  // the file closed before the path is returned.
  std::ofstream(path) << text;
  return path;
}

TEST_F(ShellTest, StartsDeviceOnFirstPaintThenOpensCommandLineThenDrawsOnce) {
  Build();
  app->SetCommandLine("a.klp");
  // No device exists before the run; it is created during Run, with the first paint.
  EXPECT_EQ(deviceCreations, 0);
  EXPECT_EQ(host->Run(*frame), 0);
  EXPECT_EQ(deviceCreations, 1);
  // Start-up, then the command-line document, then one prepare and draw pass; that first frame
  // carries flags 7 and the redraw request is cleared after it.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"startup", "open a.klp", "prepare", "draw"}));
  EXPECT_EQ(client.frameFlags, (std::vector<uint32_t>{7}));
  EXPECT_EQ(g_redraw.requested, 0u);
  EXPECT_FALSE(app->CommandLineFailed());
  EXPECT_EQ(host->Title(), "Kelpa");
  EXPECT_EQ(g_pDevice, device.get());
  EXPECT_EQ(device->presents, 1);
  EXPECT_EQ(log.str(), "title: Kelpa\n");
}

TEST_F(ShellTest, ShortCommandLineIsIgnored) {
  Build();
  // The three-character "a.k" is never opened, while a five-character name like "a.klp" is.
  app->SetCommandLine("a.k");
  host->Run(*frame);
  EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "open a.k"), 0);
}

TEST_F(ShellTest, CommandLineThatCannotBeReadWholeIsRemembered) {
  Build();
  // The client's open reports failure; the run still ends with status 0 and the failure is kept
  // for later queries.
  client.opens = false;
  app->SetCommandLine("broken.klp");
  EXPECT_EQ(host->Run(*frame), 0);
  EXPECT_TRUE(app->CommandLineFailed());
}

TEST_F(ShellTest, TwoRequestsGiveOneFrameAndNothingRequestedDrawsNothing) {
  Build();
  host->Run(*frame);
  const int before = Draws();
  app->RequestRender("one");
  app->RequestRender("two");
  // Both requests are served by one draw; OnIdle answers false, and the second pass finds nothing
  // to draw.
  EXPECT_FALSE(app->OnIdle());
  EXPECT_EQ(Draws(), before + 1);
  EXPECT_FALSE(app->OnIdle());
  EXPECT_EQ(Draws(), before + 1);
  EXPECT_FALSE(app->RenderRequested());
}

TEST_F(ShellTest, RefreshDrawsWithViewFlagAndSelectionUpdateRegenerates) {
  Build();
  host->Run(*frame);
  client.frameFlags.clear();
  app->RequestRefresh();
  EXPECT_FALSE(app->OnIdle());
  g_selectionUpdateRequested = true;
  EXPECT_FALSE(app->OnIdle());
  // A refresh draws with flag 1, and a pending selection update draws with flag 2 plus one
  // regeneration, after which the global flag is cleared.
  EXPECT_EQ(client.frameFlags, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "regenerate"), 1);
  EXPECT_FALSE(g_selectionUpdateRequested);
}

TEST_F(ShellTest, SelectionUpdateAfterRequestedFrameKeepsIdling) {
  Build();
  host->Run(*frame);
  app->RequestRender();
  g_selectionUpdateRequested = true;
  // With both a requested frame and a selection update, the first pass answers true so idling
  // continues, and the second finishes.
  EXPECT_TRUE(app->OnIdle());
  EXPECT_FALSE(app->OnIdle());
  EXPECT_FALSE(g_selectionUpdateRequested);
}

TEST_F(ShellTest, MinimisedFrameRendersNothingButKeepsTheRequest) {
  Build();
  host->Run(*frame);
  const int before = Draws();
  host->SetMinimised(true);
  app->RequestRender();
  // While minimised nothing is drawn, but the request stays set and is drawn on the first pass
  // after restoring.
  EXPECT_FALSE(app->OnIdle());
  EXPECT_EQ(Draws(), before);
  EXPECT_TRUE(app->RenderRequested());
  host->SetMinimised(false);
  app->OnIdle();
  EXPECT_EQ(Draws(), before + 1);
}

TEST_F(ShellTest, RenderIfRequestedDrawsOnlyRequestedVisibleFrames) {
  Build();
  host->Run(*frame);
  const int before = Draws();
  // No request gives false; a request while minimised gives false and is kept; once visible the
  // same request draws and gives true.
  EXPECT_FALSE(app->RenderIfRequested());
  app->RequestRender();
  host->SetMinimised(true);
  EXPECT_FALSE(app->RenderIfRequested());
  host->SetMinimised(false);
  EXPECT_TRUE(app->RenderIfRequested());
  EXPECT_EQ(Draws(), before + 1);
}

TEST_F(ShellTest, PausedPlaybackReadsNoLineButDrawsRequestedFrames) {
  Build();
  LoggingTarget target("Scene");
  router.RegisterTarget("Scene", &target);
  host->Run(*frame);
  const std::filesystem::path script = WriteScript("paused.txt", "SetListener:Scene\nA:1\n");
  ASSERT_TRUE(router.StartPlayback(script.string()));
  router.GetPlaybackControl().Press(PlaybackButton::Pause);
  const int before = Draws();
  app->RequestRender();
  // Paused playback reads no script line, yet the pass still draws the requested frame.
  EXPECT_FALSE(app->OnIdle());
  EXPECT_EQ(Draws(), before + 1);
  EXPECT_TRUE(target.received.empty());
  router.GetPlaybackControl().Press(PlaybackButton::Play);
  // Runs passes until OnIdle stops asking for more; the SetListener line picks the target, so only
  // A:1 arrives as a command.
  while (app->OnIdle()) {
  }
  EXPECT_EQ(target.received.size(), 1u);
  std::filesystem::remove(script);
}

TEST_F(ShellTest, PlayingScriptAdvancesOneLinePerPassAndPacesFrames) {
  Build();
  LoggingTarget target("Scene");
  router.RegisterTarget("Scene", &target);
  host->Run(*frame);
  const std::filesystem::path script = WriteScript("pace.txt", "SetListener:Scene\nA:1\nB:2\nC:3\n");
  ASSERT_TRUE(router.StartPlayback(script.string()));
  app->RequestRender();
  host->SetMinimised(true);  // a playing script still advances
  const int before = Draws();
  std::vector<std::size_t> received;
  std::vector<int> draws;
  // Records after every pass how many commands have arrived and how many frames were drawn since
  // the start.
  while (app->OnIdle()) {
    received.push_back(target.received.size());
    draws.push_back(Draws() - before);
  }
  // One line a pass; frames only through the pacing (every command from the second on); the pass that finds
  // the end asks for one more.
  EXPECT_EQ(received, (std::vector<std::size_t>{0, 1, 2, 3, 3}));
  // Though minimised, B and C each bring a paced frame; the request made when the end is found
  // stays undrawn while the frame is minimised.
  EXPECT_EQ(draws, (std::vector<int>{0, 0, 1, 2, 2}));
  EXPECT_FALSE(router.IsPlaying());
  std::filesystem::remove(script);
}

TEST_F(ShellTest, TheFrameAScriptLeftAskedForIsDrawnWhenItEnds) {
  Build();
  LoggingTarget target("Scene");
  router.RegisterTarget("Scene", &target);
  host->Run(*frame);
  const std::filesystem::path script = WriteScript("ends.txt", "SetListener:Scene\nA:1\n");
  ASSERT_TRUE(router.StartPlayback(script.string()));
  app->RequestRender();
  const int before = Draws();
  // At most ten passes, so a pass that never answers false fails the test rather than hanging it.
  for (int pass = 0; pass < 10 && app->OnIdle(); ++pass) {
  }
  EXPECT_FALSE(router.IsPlaying());
  // Drawn without waiting for input.
  EXPECT_EQ(Draws() - before, 1);
  std::filesystem::remove(script);
}

TEST_F(ShellTest, ExitPromptAnswers) {
  const struct {
    const char* answer;
    bool saves;
    bool closes;
    int saveCalls;
    const char* dialogs;
  } cases[] = {
      {"yes", true, true, 1, "dialog: Do you wish to save changes before exit?\n"},
      {"yes", false, false, 1,
       "dialog: Do you wish to save changes before exit?\ndialog: The document was not saved, so the program stays "
       "open.\n"},
      {"no", true, true, 0, "dialog: Do you wish to save changes before exit?\n"},
      {"cancel", true, false, 0, "dialog: Do you wish to save changes before exit?\n"},
  };
  for (const auto& c : cases) {
    // Emptied before Build, so each case's log starts with the title line, as the expected text
    // does.
    log.str("");
    // The answer handed to Build is the one the exit prompt receives.
    Build(c.answer);
    client.calls.clear();
    client.saves = c.saves;
    // yes with a working save closes; yes with a failing save saves once, shows a second dialog
    // and stays open; no closes without saving; cancel stays open.
    EXPECT_EQ(frame->OnCloseRequest(), c.closes) << c.answer << " " << c.saves;
    EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "save"), c.saveCalls) << c.answer;
    EXPECT_EQ(log.str(), std::string("title: Kelpa\n") + c.dialogs) << c.answer;
  }
}

TEST_F(ShellTest, CancelledCloseEventKeepsTheRunGoing) {
  // The first close is cancelled, so the E press still sets tSelect; the second is answered no and
  // ends the run with the T press still queued.
  Build("cancel\nno\n", "close\nkey down 69\nclose\nkey down 84\n");
  LoggingTarget tools("ToolManager");
  router.RegisterTarget("ToolManager", &tools);
  EXPECT_EQ(host->Run(*frame), 0);
  EXPECT_EQ(tools.received, (std::vector<ReceivedCommand>{{"SetTool", "tSelect"}}));
  EXPECT_EQ(host->EventsLeft(), 1u);
}

TEST_F(ShellTest, ResizeResetsTheDeviceOnceAtTheNextIdlePass) {
  // Two resizes to the same size give one reset with an 800 by 600 back buffer; the pending size
  // is cleared, the app is ready again and a frame with flags 7 follows.
  Build("", "resize 800 600\nresize 800 600\n");
  host->Run(*frame);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->resets, 1);
  EXPECT_EQ(device->lastReset.backBufferWidth, 800u);
  EXPECT_EQ(device->lastReset.backBufferHeight, 600u);
  EXPECT_EQ(g_resizePending, 0u);
  EXPECT_TRUE(app->IsReady());
  EXPECT_NE(std::find(client.frameFlags.begin(), client.frameFlags.end(), 7u), client.frameFlags.end());
}

TEST_F(ShellTest, DeviceObjectsAreReleasedBeforeAResetAndMadeAgainAfterIt) {
  Build("", "resize 800 600\n");
  host->Run(*frame);
  const auto invalidate = std::find(client.calls.begin(), client.calls.end(), "invalidate");
  ASSERT_NE(invalidate, client.calls.end());
  // Restore must be the very next client call after invalidate.
  EXPECT_EQ(std::find(invalidate, client.calls.end(), "restore") - invalidate, 1);
}

TEST_F(ShellTest, FailedResetIsShownOnceAndEndsTheRunWithFailure) {
  // Set before Build so the device made during Run fails its reset.
  failReset = true;
  Build("", "resize 800 600\nkey down 69\n");
  EXPECT_EQ(host->Run(*frame), 1);
  // The log keeps the message's line breaks as the two characters backslash and n, hence the
  // doubled backslashes.
  const std::string expected = "dialog: Could not reset the Direct3D device.\\n\\nThis sample will now exit.\n";
  EXPECT_EQ(log.str(), "title: Kelpa\n" + expected);
  EXPECT_EQ(device->resets, 1);
  // After the one failed reset the run ends with status 1 and the pending resize stays set.
  EXPECT_NE(g_resizePending, 0u);
}

TEST_F(ShellTest, FailedDeviceCreationEndsTheRunWithClearMessage) {
  Build("", "key down 69\n");
  // Set after Build but before Run, since the device is only created during Run; no client call is
  // made and the key event stays queued.
  failCreation = true;
  EXPECT_EQ(host->Run(*frame), 1);
  EXPECT_EQ(log.str(),
            "title: Kelpa\ndialog: Generic application error. Enable\\ndebug output for detailed information."
            "\\n\\nThis sample will now exit.\n");
  EXPECT_EQ(client.calls, std::vector<std::string>{});
  EXPECT_EQ(host->EventsLeft(), 1u);
}

TEST_F(ShellTest, SkippedFrameKeepsItsRequestUntilDrawn) {
  Build();
  host->Run(*frame);
  const int before = Draws();
  device->cooperativeLevel = platform::Status::DeviceLost;
  app->RequestRender();
  // A nonzero redraw request that must survive the skipped frame.
  g_redraw.requested = 4;
  // With the device lost nothing is drawn and both requests stay; once the device is back, one
  // pass draws and clears both.
  app->OnIdle();
  EXPECT_EQ(Draws(), before);
  EXPECT_TRUE(app->RenderRequested());
  EXPECT_EQ(g_redraw.requested, 4u);
  device->cooperativeLevel = platform::Status::Ok;
  app->OnIdle();
  EXPECT_EQ(Draws(), before + 1);
  EXPECT_FALSE(app->RenderRequested());
  EXPECT_EQ(g_redraw.requested, 0u);
}

TEST_F(ShellTest, DeviceNeedingResetIsResetInsteadOfDrawn) {
  Build();
  host->Run(*frame);
  const int before = Draws();
  device->cooperativeLevel = platform::Status::DeviceNotReset;
  app->RequestRender();
  // A device that needs a reset is reset on this pass, which answers true and draws nothing; the
  // next pass draws the requested frame.
  EXPECT_TRUE(app->OnIdle());
  EXPECT_EQ(device->resets, 1);
  EXPECT_EQ(Draws(), before);
  EXPECT_FALSE(app->OnIdle());
  EXPECT_EQ(Draws(), before + 1);
}

TEST_F(ShellTest, SoftwareRendererIsTheReferenceDeviceAndTheUserIsTold) {
  // The third argument false builds with only the software renderer; the run still succeeds, the
  // user is told once, and the first adapter's first device is the reference type.
  Build("", "", false);
  EXPECT_EQ(host->Run(*frame), 0);
  EXPECT_EQ(log.str(),
            "title: Kelpa\ndialog: No hardware-accelerated OpenGL renderer\\nwas found.\\n\\nDrawing with the "
            "software renderer the driver\\nreports (test renderer), which implements\\nall of OpenGL 3.3 but runs "
            "very slowly.\n");
  EXPECT_EQ(app->Adapters()[0].devices[0].type, D3DDeviceType::Reference);
}

TEST_F(ShellTest, RestoreSetsTheDefaultRenderStates) {
  Build();
  host->Run(*frame);
  const struct {
    platform::RenderState state;
    uint32_t value;
  } cases[] = {
      {platform::RenderState::AlphaBlendEnable, 1},
      {platform::RenderState::SrcBlend, uint32_t(platform::Blend::SrcAlpha)},
      {platform::RenderState::DestBlend, uint32_t(platform::Blend::InvSrcAlpha)},
      {platform::RenderState::DitherEnable, 0},
      {platform::RenderState::SpecularEnable, 0},
      {platform::RenderState::ZEnable, 1},
      {platform::RenderState::CullMode, uint32_t(platform::Cull::CCW)},
  };
  for (const auto& c : cases) {
    // Starts from a value no case expects, so a state the device never set cannot pass.
    uint32_t value = 0xFFFF;
    device->GetRenderState(c.state, &value);
    EXPECT_EQ(value, c.value) << uint32_t(c.state);
  }
}

TEST(KelpaAppSettingsTest, SettingsTableStartsWithTheDefaultPaths) {
  EXPECT_EQ(Setting(SettingsSlot::Document), "objects\\default.klp");
  EXPECT_EQ(Setting(SettingsSlot::KelpaMap), "maps\\defaultkelpa.jpg");
  EXPECT_EQ(Setting(SettingsSlot::LastImage), "maps\\sketch.bmp");
  EXPECT_EQ(Setting(SettingsSlot::Import), "objects\\default.obj");
  // Every slot of the live table must still equal its starting value.
  for (int slot = 0; slot < CKelpaApp::kSettingsCount; ++slot)
    EXPECT_EQ(g_settings[size_t(slot)], kSettingsStart[size_t(slot)]) << slot;
}

}  // namespace
