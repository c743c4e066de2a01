// Tests of key and mouse translation from host events through the render window into the input handler.
#include "core/input_handler.h"

#include "command_test_doubles.h"
#include "core/item_flags.h"
#include "core/render_view.h"
#include "platform/host/virtual_keys.h"
#include "shell_fixture.h"

namespace {

// Fixture that registers six logging targets with the router under the names they report, so
// addressed lines reach them; only targets passed to Log write into `sent`, in arrival order
// across all of them.
class InputTest : public ShellTest {
 protected:
  void SetUp() override {
    for (LoggingTarget* target : {&tools, &gui, &scene, &undo, &selected, &paint}) {
      router.RegisterTarget(target->GetName(), target);
    }
  }
  // Runs the events and returns every line the targets received, as "Target:verb:arguments".
  std::vector<std::string> Run(const std::string& events) {
    Build("", events);
    host->Run(*frame);
    std::vector<std::string> lines;
    // `sent` is never cleared here, so a second Run in one test returns the earlier runs' lines
    // too; callers clear it when they need one run's lines alone.
    for (const std::string& line : sent) lines.push_back(line);
    return lines;
  }

  LoggingTarget tools{"ToolManager"}, gui{"GUIManager"}, scene{"Scene"}, undo{"UndoManager"},
      selected{"SelectedObject"}, paint{"PaintBox"};
  test_support::RecordingIndirectTargets indirect;
  std::vector<std::string> sent;

  void Log(LoggingTarget& target) {
    // The reaction captures `target` by reference; every target is a fixture member, so it lives
    // as long as the fixture that holds the lambda.
    target.reaction = [this, &target](const std::string& verb, const std::string& arguments) {
      sent.push_back(target.GetName() + ":" + verb + ":" + arguments);
    };
  }
};

TEST_F(InputTest, ToolKeysSendTheirToolLine) {
  Log(tools);
  // Nine key events yield seven lines: the release of E and the press of Q send nothing, and each
  // of E, C, D, T, W, V and B sends its own tool.
  const std::vector<std::string> lines =
      Run("key down E\nkey up E\nkey down C\nkey down D\nkey down T\n"
          "key down W\nkey down V\nkey down B\nkey down Q\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"ToolManager:SetTool:tSelect", "ToolManager:SetTool:tCLathe",
                                             "ToolManager:SetTool:tCAdd", "ToolManager:SetTool:tMove",
                                             "ToolManager:SetTool:tWidgit", "ToolManager:SetTool:tOrbit",
                                             "ToolManager:SetTool:tPaint"}));
}

TEST_F(InputTest, HeldKeyRepeatsItsLineAndKeyStateFollowsUpAndDown) {
  Log(tools);
  // Key 69 is 'E' as a character code, so three presses without a release send three SetTool lines
  // while the key state stays set until the explicit OnKeyUp.
  Build("", "key down 69\nkey down 69\nkey down 69\n");
  host->Run(*frame);
  EXPECT_EQ(tools.received.size(), 3u);
  EXPECT_TRUE(input.KeyState('E'));
  input.OnKeyUp('E');
  EXPECT_FALSE(input.KeyState('E'));
}

TEST_F(InputTest, DeleteSendsOnKeyUpOnly) {
  Log(scene);
  // A press of key 46 alone sends nothing; the Delete line appears only once the matching release
  // arrives.
  EXPECT_EQ(Run("key down 46\n"), std::vector<std::string>{});
  // Keeps the second check to the second run's lines, since Run returns everything collected in
  // `sent`.
  sent.clear();
  EXPECT_EQ(Run("key down 46\nkey up 46\n"), (std::vector<std::string>{"Scene:Delete:Selected"}));
}

TEST_F(InputTest, SelectionKeysAreUndoableAndNeedASelection) {
  Log(undo);
  Log(selected);
  // With no indirect targets set, S and L reach nothing, not even the undo save.
  EXPECT_EQ(Run("key down S\nkey down L\n"), std::vector<std::string>{});
  Build("", "key down S\nkey down L\nkey down M\n");
  // Points the SelectedObject slot at the logging target so "!?SelectedObject" lines resolve to
  // it.
  indirect.targets[size_t(IndirectTarget::SelectedObject)] = &selected;
  router.SetIndirectTargets(&indirect);
  // With only the symmetrical flag set, L sends Symmetrical:0 and M sends LocalMirror:1; each edit
  // is preceded by an UndoManager:SaveSelection line carrying the whole edit line.
  inputContext.selectedFlags = item_flags::kSymmetrical;
  host->Run(*frame);
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "UndoManager:SaveSelection:!?SelectedObject:Smooth:Curve", "SelectedObject:Smooth:Curve",
                      "UndoManager:SaveSelection:!?SelectedObject:Symmetrical:0", "SelectedObject:Symmetrical:0",
                      "UndoManager:SaveSelection:!?SelectedObject:LocalMirror:1", "SelectedObject:LocalMirror:1"}));
}

TEST_F(InputTest, DigitKeysSetTheCurrentBrushPresetOnlyWithABrush) {
  Log(paint);
  Log(tools);
  // Key 53, the code of '5', sends nothing while no brush is set.
  EXPECT_EQ(Run("key down 53\n"), std::vector<std::string>{});
  test_support::RecordingPaintControls& painting = inputContext.painting;
  // With a brush set, '5' sends a preset whose first value is 0.2 and '0' (code 48) one whose
  // first value is 1; only the text up to the first comma is checked.
  painting.brush = PaintControls::Brush{"Paint", 0.5f, 0.25f};
  Build("", "key down 53\nkey down 48\nkey down B\n");
  host->Run(*frame);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(sent[0].starts_with("PaintBox:SetPaintBrush:0.2,")) << sent[0];
  EXPECT_TRUE(sent[1].starts_with("PaintBox:SetPaintBrush:1.,")) << sent[1];
  EXPECT_EQ(sent[2], "ToolManager:SetTool:tPaint");
  // The B key both sends tPaint and asks the painting controls to select the paint tool, recorded
  // once.
  EXPECT_EQ(painting.calls, std::vector<std::string>{"select paint tool"});
}

TEST_F(InputTest, FunctionKeysTogglePanels) {
  Log(gui);
  Build("", "key down 112\nkey down 113\nkey down 120\nkey up 9\n");
  // Panels 1 and 6 start hidden: key 112 hides shown panel 0 (0,1), key 113 shows panel 1 (1,0),
  // key 120 sends two lines giving 0 to panels 5 and 6, and releasing key 9 with panelsHidden
  // false sends HidePanels:1.
  inputContext.hiddenPanels = {false, true, false, false, false, false, true, false};
  inputContext.panelsHidden = false;
  host->Run(*frame);
  EXPECT_EQ(sent, (std::vector<std::string>{"GUIManager:HidePanel:0,1", "GUIManager:HidePanel:1,0",
                                            "GUIManager:HidePanel:5,0", "GUIManager:HidePanel:6,0",
                                            "GUIManager:HidePanels:1"}));
}

TEST_F(InputTest, CtrlZUndoesOnKeyUpWhicheverKeyIsLetGoFirst) {
  struct Case {
    const char* what;
    const char* events;
    int undos;
  };
  // Exactly one undo per Ctrl+Z chord whichever key is released first; a Z press and release with
  // no Ctrl held undoes nothing, even right after a chord.
  const Case cases[] = {
      {"Z let go first", "key down 17\nkey down 90\nkey up 90\nkey up 17\n", 1},
      {"Ctrl let go first, as a burst may come", "key down 17\nkey down 90\nkey up 17\nkey up 90\n", 1},
      {"Ctrl pressed while Z is held", "key down 90\nkey down 17\nkey up 90\nkey up 17\n", 1},
      {"Z alone", "key down 90\nkey up 90\n", 0},
      {"Z alone after a chord", "key down 17\nkey down 90\nkey up 17\nkey up 90\nkey down 90\nkey up 90\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset per case so each case counts only its own undos.
    inputContext.undos = 0;
    Build("", c.events);
    host->Run(*frame);
    EXPECT_EQ(inputContext.undos, c.undos);
  }
}

TEST_F(InputTest, MouseButtonsSetKeyStatesAndDragNudgeTimer) {
  Build("", "mouse move 10 20\nmouse down left 10 20\nmouse down right 10 20\n");
  host->Run(*frame);
  EXPECT_TRUE(input.KeyState(platform::vk::kLeftButton));
  EXPECT_TRUE(input.KeyState(platform::vk::kRightButton));
  EXPECT_FALSE(input.KeyState(platform::vk::kMiddleButton));
  EXPECT_EQ(input.PressPoint(), (platform::Point{10, 20}));
  EXPECT_TRUE(host->TimerRunning(CRenderView::kDragNudgeTimer));
  EXPECT_EQ(host->TimerInterval(CRenderView::kDragNudgeTimer), 150u);
  // A lone move starts the tooltip timer, as the resting-mouse test shows, yet after the presses
  // it is not running.
  EXPECT_FALSE(host->TimerRunning(CRenderView::kToolTipTimer));
  // Button 0 is the left button here: its release clears the left state, stops the nudge timer and
  // moves the press point to the release point, 11,21.
  input.OnMouseUp(0, {11, 21});
  EXPECT_FALSE(input.KeyState(platform::vk::kLeftButton));
  EXPECT_FALSE(host->TimerRunning(CRenderView::kDragNudgeTimer));
  EXPECT_EQ(input.PressPoint(), (platform::Point{11, 21}));
}

TEST_F(InputTest, DragNudgeMovesOnePixelDownWithTheKeptFlags) {
  Build("", "mouse move 10 20\nkey down 16\nmouse down left 10 20\n");
  host->Run(*frame);
  // Fires the timer directly: the pointer moves from y 20 to 21, the timer stops after one tick,
  // and the Shift and left-button states survive the synthetic move.
  frame->OnTimer(CRenderView::kDragNudgeTimer);
  EXPECT_EQ(input.MousePosition(), (platform::Point{10, 21}));
  EXPECT_FALSE(host->TimerRunning(CRenderView::kDragNudgeTimer));
  EXPECT_TRUE(input.KeyState(platform::vk::kShift));
  EXPECT_TRUE(input.KeyState(platform::vk::kLeftButton));
}

TEST_F(InputTest, RestingMouseStartsToolTipDelayAndItsTimerShowsAtThePoint) {
  Build("", "mouse move 30 40\n");
  host->Run(*frame);
  EXPECT_TRUE(host->TimerRunning(CRenderView::kToolTipTimer));
  EXPECT_EQ(host->TimerInterval(CRenderView::kToolTipTimer), 250u);
  // Drops the tip calls made by the move itself so only the timer's calls remain: two hides, then
  // a show at the resting point.
  inputContext.tips.clear();
  frame->OnTimer(CRenderView::kToolTipTimer);
  EXPECT_EQ(inputContext.tips, (std::vector<std::string>{"hide", "hide", "show 30,40"}));
  EXPECT_FALSE(host->TimerRunning(CRenderView::kToolTipTimer));
}

TEST_F(InputTest, ExpertGuiShowsPanelsOnlyWhileTheMouseIsOverThem) {
  Build();
  inputContext.expertGui = true;
  inputContext.panelsFromX = 801;
  g_panelsShown = true;
  const struct {
    int x;
    bool shown;
    bool redrawn;  // the panels are asked to redraw
  } cases[] = {{10, false, true}, {900, true, true}, {901, true, false}, {20, false, true}};
  for (const auto& c : cases) {
    // Clears the redraw request so each case sees only the request its own move made.
    ClearRedraw();
    input.OnMouse(0, {c.x, 10});
    EXPECT_EQ(g_panelsShown, c.shown) << c.x;
    EXPECT_EQ((g_redraw.requested & redraw::kPanels) != 0, c.redrawn) << c.x;
  }
  inputContext.expertGui = false;
  // With expert mode off, a move far from the panels leaves them shown.
  input.OnMouse(0, {30, 10});
  EXPECT_TRUE(g_panelsShown);
}

TEST_F(InputTest, WheelAccumulatesNotchesAndRequestsAFrame) {
  Build("", "wheel -2 5 5\nwheel 1 5 5\n");
  // Zeroed after Build and before the run; notches of -2 then +1 sum to -1.
  g_wheelNotches = 0;
  host->Run(*frame);
  EXPECT_NEAR(g_wheelNotches, -1.0f, 1e-5f);
}

TEST_F(InputTest, EveryInputEventEndsInOneFrame) {
  Build("", "key down 65\nmouse down left 1 1\nmouse up left 1 1\nwheel 1 1 1\n");
  host->Run(*frame);
  // Four input events give five draws: one for the first paint plus one for each event.
  EXPECT_EQ(Draws(), 5);
}

TEST_F(InputTest, CommandEventGoesThroughTheRouter) {
  Log(scene);
  // The event's text is an addressed line; the router delivers it to Scene as verb Delete with
  // arguments Selected.
  EXPECT_EQ(Run("command !Scene:Delete:Selected\n"), (std::vector<std::string>{"Scene:Delete:Selected"}));
}

TEST_F(InputTest, HotkeyPressesAndReleasesAndKeyItemsShowPanelState) {
  Log(gui);
  Build();
  inputContext.hiddenPanels = {false, false, true, false, false, false, false, false};
  inputContext.panelsHidden = true;
  // The hotkey presses and releases Tab in one call: with panelsHidden true it sends HidePanels:0
  // and leaves no Tab state set.
  input.OnHotkey(platform::vk::kTab);
  EXPECT_EQ(sent, (std::vector<std::string>{"GUIManager:HidePanels:0"}));
  EXPECT_FALSE(input.KeyState(platform::vk::kTab));
  const struct {
    unsigned key;
    bool checked;
  } cases[] = {{platform::vk::kTab, true},    {platform::vk::kF1, true},      {platform::vk::kF1 + 2, false},
               {platform::vk::kF1 + 6, true}, {platform::vk::kF1 + 7, false}, {'E', false}};
  // With panelsHidden true and entry 2 the only hidden panel, Tab, F1 and F1 + 6 report checked,
  // while F1 + 2, F1 + 7 and 'E' report unchecked.
  for (const auto& c : cases) EXPECT_EQ(input.UpdateKeyItem(c.key), c.checked) << c.key;
}

TEST_F(InputTest, KeysOutsideTheTableAreIgnored) {
  Build();
  // Code 0 is dropped as well as code 300, and mouse button 5 sets nothing; no state is left set
  // in 0..255 or at 300.
  input.OnKeyDown(0);
  input.OnKeyDown(300);
  input.OnMouseDown(5, {1, 1});
  for (unsigned key = 0; key < 256; ++key) EXPECT_FALSE(input.KeyState(key)) << key;
  EXPECT_FALSE(input.KeyState(300));
}

// A receiver that logs what reaches it; `keepAfterRelease` answers true to releases (a list that stays open).
struct LoggingListener : InputListener {
  std::vector<std::string> log;
  bool keepAfterRelease = false;
  // Formats a point as "x,y", the form the expected logs use.
  static std::string At(platform::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  bool OnMouseMove(platform::Point p) override {
    log.push_back("move " + At(p));
    return true;
  }
  bool OnMouseDown(int button, platform::Point p) override {
    log.push_back("down" + std::to_string(button) + " " + At(p));
    return true;
  }
  bool OnMouseUp(platform::Point p) override {
    log.push_back("up " + At(p));
    // The answer tells the handler whether to keep the capture after the release; false lets it
    // go.
    return keepAfterRelease;
  }
  void OnMouseWheel(float delta, platform::Point p) override {
    log.push_back("wheel " + std::to_string(int(delta)) + " " + At(p));
  }
  void OnKeyDown(unsigned key) override { log.push_back("key down " + std::to_string(key)); }
  void OnKeyUp(unsigned key) override { log.push_back("key up " + std::to_string(key)); }
};

// An element answers left of x = 100; the right part is empty space.
class CaptureTest : public InputTest {
 protected:
  void Play(const std::string& events) {
    Build("", events);
    // Zeroed after Build, so the count covers only lookups made by the played events.
    inputContext.listenerLookups = 0;
    host->Run(*frame);
  }
  void SetUp() override {
    InputTest::SetUp();
    // The element is the listener for points with x below 100; x = 300 is empty space.
    inputContext.listener = &element;
    inputContext.listenerBeforeX = 100;
  }
  void TearDown() override {
    // Cleared before the base teardown so the context keeps no pointer to this fixture's element.
    inputContext.listener = nullptr;
    InputTest::TearDown();
  }
  LoggingListener element;
};

TEST_F(CaptureTest, PressCapturesTheElementUnderItAndFeedsItTheWholeDrag) {
  Play(
      "mouse move 10 10\nmouse down left 10 10\nmouse move 50 10\nmouse move 300 10\nmouse up left 300 10\n"
      "mouse move 20 10\n");
  EXPECT_EQ(element.log, (std::vector<std::string>{"down0 10,10", "move 50,10", "move 300,10", "up 300,10"}))
      << "a drag leaving the element still reaches it; a move after the release does not";
  // Only the press searched; the moves and the release went straight to the captured element.
  EXPECT_EQ(inputContext.listenerLookups, 1);
  // The release answered false, so the capture is gone, and the press point follows the release to
  // 300,10.
  EXPECT_EQ(input.Capture(), nullptr);
  EXPECT_EQ(input.PressPoint(), (platform::Point{300, 10}));
}

TEST_F(CaptureTest, PressesAndReleasesReachOnlyACapturedElement) {
  const struct {
    const char* events;
    bool keepAfterRelease;
    std::vector<std::string> log;
    int lookups;
    bool capturedAtEnd;
  } cases[] = {
      // Over empty space nothing is captured, and the release goes nowhere.
      {"mouse down left 300 10\nmouse move 20 10\nmouse up left 20 10\n", false, {}, 1, false},
      // A quick second press is a press like the first.
      {"mouse down left 10 10\nmouse up left 10 10\nmouse down left 10 10\nmouse up left 10 10\n",
       false,
       {"down0 10,10", "up 10,10", "down0 10,10", "up 10,10"},
       2,
       false},
      // An element that answers true to the release keeps the capture, so the next press needs no search.
      {"mouse down right 10 10\nmouse up right 10 10\nmouse down left 300 10\n",
       true,
       {"down1 10,10", "up 10,10", "down0 300,10"},
       1,
       true},
  };
  for (const auto& c : cases) {
    element.log.clear();
    element.keepAfterRelease = c.keepAfterRelease;
    inputContext.listenerLookups = 0;
    // Starts every case without a capture, so a capture one case keeps cannot carry into the next.
    input.ReleaseCapture();
    Play(c.events);
    EXPECT_EQ(element.log, c.log) << c.events;
    EXPECT_EQ(inputContext.listenerLookups, c.lookups) << c.events;
    EXPECT_EQ(input.Capture() != nullptr, c.capturedAtEnd) << c.events;
  }
}

TEST_F(CaptureTest, ButtonlessMoveEndsADragWhoseReleaseWasMissedUnlessAnArrowKeyIsHeld) {
  Build();
  // Every point counts as over the element, so the ended drag is not due to leaving it.
  inputContext.listenerBeforeX = 1 << 30;
  input.OnMouseDown(0, {10, 10});
  // A move with no button held during a capture sends the element an up at the move's point, ends
  // the capture and answers false.
  EXPECT_FALSE(input.OnMouse(0, {12, 10}));
  EXPECT_EQ(element.log, (std::vector<std::string>{"down0 10,10", "up 12,10"}));
  EXPECT_EQ(input.Capture(), nullptr);

  element.log.clear();
  input.OnMouse(0, {10, 10});
  // A held arrow key captures the element; the buttonless move then sends neither an up nor a
  // move, and the arrow's release ends the capture.
  input.OnKeyDown(platform::vk::kLeft);
  EXPECT_FALSE(input.OnMouse(0, {11, 10}));
  input.OnKeyUp(platform::vk::kLeft);
  EXPECT_EQ(element.log, (std::vector<std::string>{"key down 37", "key up 37"}));
  EXPECT_EQ(input.Capture(), nullptr);
}

TEST_F(CaptureTest, WheelGoesToTheElementUnderThePointerButNotDuringADrag) {
  // Wheel 2 at 10,10 reaches the element, wheel 1 at 300 finds nothing, and wheel 3 after the
  // press is dropped while the drag holds the capture.
  Play("wheel 2 10 10\nwheel 1 300 10\nmouse down left 10 10\nwheel 3 10 10\n");
  EXPECT_EQ(element.log, (std::vector<std::string>{"wheel 2 10,10", "down0 10,10"}));
}

TEST_F(CaptureTest, ArrowKeysCaptureTheElementUnderThePointerUntilReleased) {
  Play(
      "mouse move 10 10\nkey down 38\nmouse move 12 10\nkey up 38\nkey up 40\nmouse move 300 10\n"
      "key down 37\nkey up 37\n");
  EXPECT_EQ(element.log, (std::vector<std::string>{"key down 38", "key up 38"}))
      << "an arrow release without a capture and an arrow over empty space reach nothing";
  EXPECT_EQ(input.Capture(), nullptr);
}

}  // namespace
