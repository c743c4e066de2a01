// The activity: managers and their global pointers, the default operations and the option state.
#include "core/activity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/activity_options.h"
#include "core/command_map.h"
#include "core/core_globals.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "platform/chunks/stream_item.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/host/headless/headless_host.h"
#include "tests/core/command_map_fixture.h"
#include "tests/core/command_test_doubles.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_activity.h"

namespace {

using Strings = std::vector<std::string>;

// Only the abstract operations; every other operation keeps its default.
using PlainActivity = test_support::TestActivity;

// A dialog host whose colour chooser logs each colour it is offered and gives back the preset
// answer. An empty answer leaves the stored colour as it was, as the third colour case shows.
class ColourDialogHost : public ScriptedDialogHost {
 public:
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour initial) override {
    offered.push_back(initial);
    return answer;
  }
  std::optional<platform::RgbColour> answer;
  std::vector<platform::RgbColour> offered;
};

// g_activityOptions is global state that the toggles, render modes and background colour write
// into. Clearing it both before and after each test keeps one test's values from reaching another.
class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override { g_activityOptions = {}; }
  void TearDown() override { g_activityOptions = {}; }
};

// The composition root publishes the activity's managers with the application while they live, and puts back
// what was published before.
TEST_F(ActivityTest, ItsManagersArePublishedWhileTheyLive) {
  // The outer wiring publishes its own application, router, undo manager and input handler first.
  // These are the pointers expected back after the inner block.
  test_support::CoreWiring outer;
  {
    PlainActivity activity;
    CKelpaApp app(outer.shell.host);
    // Declared after the app and the activity, so it is destroyed first at the closing brace. It
    // puts the outer pointers back before the objects it published are gone.
    const CoreGlobals published(app, activity.Router(), activity.Input(), activity.GetUndoManager());
    EXPECT_EQ(g_pKelpaApp, &app);
    EXPECT_EQ(g_pCommandRouter, &activity.Router());
    EXPECT_EQ(g_pUndoManager, &activity.GetUndoManager());
    EXPECT_EQ(g_pInputHandler, &activity.Input());
  }
  EXPECT_EQ(g_pKelpaApp, &outer.app);
  EXPECT_EQ(g_pCommandRouter, &outer.router);
  EXPECT_EQ(g_pUndoManager, &outer.undo);
  EXPECT_EQ(g_pInputHandler, &outer.input);
}

// One menu item, the panel state set before it is updated and run, the check mark expected, and
// the line expected. A hiddenPanel of -1 marks no single panel hidden.
struct KeyItemCase {
  int id;
  bool panelsHidden;
  int hiddenPanel;
  bool checked;
  std::string line;  // what choosing the item sends through the input handler
};

// Panel items press and release their key on the activity's own input handler: F-keys act on the
// press, Tab on the release.
TEST_F(ActivityTest, KeyItemsDriveTheInputHandler) {
  // For example, 32918 with every panel shown is checked and sends HidePanel:0,1, while with panel
  // 0 hidden it is unchecked and sends HidePanel:0,0. Likewise 32925 sends HidePanels:0 when the
  // panels are hidden and HidePanels:1 when they are not.
  const KeyItemCase cases[] = {
      {32918, false, -1, true, "HidePanel:0,1"},  {32918, false, 0, false, "HidePanel:0,0"},
      {32923, false, -1, true, "HidePanel:6,1"},  {32919, false, 1, false, "HidePanel:1,0"},
      {32925, true, -1, true, "HidePanels:0"},    {32925, false, -1, false, "HidePanels:1"},
      {32997, false, -1, false, "HidePanel:5,1"},
  };
  for (const KeyItemCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case gets fresh wiring, so hidden-panel flags and key states from one case cannot reach
    // the next.
    test_support::ActivityWiring<PlainActivity> wiring;
    PlainActivity& activity = wiring.activity;
    // Stands in for the GUI manager and logs each line the input handler sends; only the first
    // line is compared.
    LoggingTarget gui("GUIManager");
    activity.Router().RegisterTarget("GUIManager", &gui);
    if (c.hiddenPanel >= 0) activity.hiddenPanels[size_t(c.hiddenPanel)] = true;
    activity.panelsHidden = c.panelsHidden;
    EXPECT_EQ(UpdateCommand(activity, c.id).checked, c.checked);
    ExecuteCommand(activity, c.id);
    ASSERT_FALSE(gui.received.empty());
    EXPECT_EQ(gui.received.front().verb + ":" + gui.received.front().arguments, c.line);
    // Each press is paired with its release, so after the item no key is left held in the input
    // handler.
    EXPECT_TRUE(std::ranges::none_of(activity.Input().KeyStates(), [](uint8_t held) { return held != 0; }));
  }
}

// Exit asks the application's exit prompt and help opens the help document on the host.
TEST_F(ActivityTest, ExitAndHelpGoThroughTheApplication) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  std::ostringstream log;
  platform::headless::HeadlessOptions options;
  // The only scripted answer is a cancel. The log collects the host's dialog lines and help
  // requests, which the checks below search.
  options.answers = platform::headless::ParseAnswers("cancel\n", "answers").value();
  platform::headless::HeadlessHost host(std::move(options), log);
  // Routes the activity's dialogs to the headless host for the rest of the test.
  DialogHostScope scope(&host.Dialogs());
  CKelpaApp app(host);
  // The app is attached and published so that the commands below can reach it through the global
  // pointers.
  app.Attach(activity, activity.Router(), activity.Input());
  const CoreGlobals published(app, activity.Router(), activity.Input(), activity.GetUndoManager());
  EXPECT_TRUE(ExecuteCommand(activity, 33004));
  // The tests' folder holds no user guide, so the program says it is missing rather than opening it.
  EXPECT_NE(log.str().find("dialog: Cannot open the user guide "), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("UserGuide.html: it is missing."), std::string::npos) << log.str();
  // No help line means the host was never asked to open the guide.
  EXPECT_EQ(log.str().find("help: "), std::string::npos);
  EXPECT_TRUE(ExecuteCommand(activity, 57665));
  EXPECT_NE(log.str().find(std::string("dialog: ") + CKelpaApp::kExitPrompt), std::string::npos);
}

TEST_F(ActivityTest, StartupRegistersTheUndoManagerWithTheRouter) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  // The smallest StreamItem the undo manager can snapshot: a fixed type tag, and a Save and Load
  // that do nothing.
  struct Stored : StreamItem {
    uint32_t GetTypeTag() const override { return 0x7E570009; }
    void Save(File&) const override {}
    void Load(File&) override {}
  } selected;
  activity.selectedObject = &selected;
  // Before Startup the undo manager is not registered with the router, so this line leaves its
  // count at 0.
  activity.Router().SendCommand("!UndoManager:SaveEditItem:Move");
  EXPECT_EQ(activity.GetUndoManager().Count(), 0);
  activity.Startup();
  activity.Router().SendCommand("!UndoManager:SaveEditItem:Move");
  EXPECT_EQ(activity.GetUndoManager().Count(), 1);
}

TEST_F(ActivityTest, OptionsStartAsTheMenuExpects) {
  const ActivityOptions options;
  EXPECT_EQ(options.drawEditCurves, 1);
  EXPECT_EQ(options.secondCurveFlag, 0);
  EXPECT_EQ(options.generalToggle, 0);
  EXPECT_EQ(options.renderMode, RenderMode::NoDetailOrBumpMaps);
  EXPECT_EQ(options.redrawWanted, 0);
  // The top byte 0xFF makes the start colour opaque.
  EXPECT_EQ(options.backgroundColour, 0xFF6A707Au) << "the views' grey";
}

// With only the abstract operations implemented, the base class gives a generic description, no
// selection, a failed save and an unchecked expert-GUI item.
TEST_F(ActivityTest, DefaultsDescribeAnActivityWithoutSelectionOrDocument) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  EXPECT_EQ(activity.GetDescription(), "Activity");
  EXPECT_FALSE(activity.HasSelection());
  EXPECT_FALSE(activity.SaveDocument());
  EXPECT_FALSE(activity.DrawOptionState(drawing_option::kExpertGui, false).checked);
}

TEST_F(ActivityTest, TogglesAnswerTheirNewValue) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  // Each toggle returns the value it just set. The general flag starts at 0, so the first call
  // answers true and the second false.
  EXPECT_TRUE(activity.ToggleGeneralFlag());
  EXPECT_FALSE(activity.ToggleGeneralFlag());
  EXPECT_TRUE(activity.ToggleSecondCurveFlag());
  EXPECT_EQ(g_activityOptions.secondCurveFlag, 1);
  activity.RequestRedraw();
  EXPECT_EQ(g_activityOptions.redrawWanted, 1);
}

TEST_F(ActivityTest, PrepareFrameFindsTheCurrentViewBeforeTheFrameStep) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  activity.PrepareFrame();
  // calls is TestActivity's ordered log of the operations it implements. The current view must be
  // found before the frame step runs.
  EXPECT_EQ(activity.calls, (Strings{"UpdateCurrentView", "FrameStep"}));
}

struct ToggleCase {
  RenderMode start;
  RenderMode mode;
  RenderMode result;
};

// The cases run in order on one activity, and each sets its start mode directly. Choosing the mode
// already in force goes back to Best (NoDetailOrBumpMaps chosen again gives Best), and Best chosen
// again stays Best. In these cases a different mode is taken as chosen, so NoLightmaps choosing
// SoftwareLightmaps gives SoftwareLightmaps.
TEST_F(ActivityTest, ToggleRenderModeReturnsToBestWhenTheModeIsChosenAgain) {
  using enum RenderMode;
  const ToggleCase cases[] = {{NoDetailOrBumpMaps, Best, Best},
                              {NoDetailOrBumpMaps, NoDetailOrBumpMaps, Best},
                              {Best, Best, Best},
                              {NoLightmaps, SoftwareLightmaps, SoftwareLightmaps},
                              {SoftwareLightmaps, SoftwareLightmaps, Best},
                              {Best, NoLightmapsOrTextures, NoLightmapsOrTextures}};
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  for (const ToggleCase& c : cases) {
    g_activityOptions.renderMode = c.start;
    activity.ToggleRenderMode(c.mode);
    EXPECT_EQ(g_activityOptions.renderMode, c.result) << int(c.start) << " " << int(c.mode);
  }
}

// A scene verb that wrongly answers with SetRenderMode must not send the line again.
TEST_F(ActivityTest, RenderModeLineThatComesBackIsAppliedNotResent) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  LoggingTarget scene("Scene");
  activity.Router().RegisterTarget("Scene", &scene);
  // The scene answers a RenderMode line by calling SetRenderMode again, as a verb that echoes the
  // mode would. A resend there would send another line from inside the first one.
  scene.reaction = [&activity](const std::string& verb, const std::string& arguments) {
    if (verb == "RenderMode") activity.SetRenderMode(RenderMode(std::stoi(arguments)));
  };
  activity.SetRenderMode(RenderMode::NoLightmapsOrTextures);
  // The mode goes out as its integer value, and the nested call from the reaction adds no second
  // line.
  EXPECT_EQ(scene.received, (std::vector<ReceivedCommand>{{"RenderMode", "2"}}));
  EXPECT_EQ(g_activityOptions.renderMode, RenderMode::NoLightmapsOrTextures);
  activity.SetRenderMode(RenderMode::SoftwareLightmapsWithTextures);
  // Two outside calls give exactly two lines.
  EXPECT_EQ(scene.received.size(), 2u);
  EXPECT_EQ(g_activityOptions.renderMode, RenderMode::SoftwareLightmapsWithTextures);
}

TEST_F(ActivityTest, RenderModeWithoutASceneChangesNothing) {
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  activity.SetRenderMode(RenderMode::Best);
  // No Scene target is registered here, and the option keeps its start value.
  EXPECT_EQ(g_activityOptions.renderMode, kStartRenderMode);
}

// Draws onto a 64 by 64 recording device that counts the device calls made. Every view is marked
// dirty first, so each test can see the marks cleared.
class DrawFrameTest : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    platform::PresentParameters params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    device = platform::CreateRecordingDevice(params);
    ASSERT_TRUE(device);
    MarkAllViewsDirty();
  }
  // The wiring must be declared before the activity reference, which binds to it during
  // construction.
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  platform::RefPtr<platform::RecordingDevice> device;
};

TEST_F(DrawFrameTest, DrawsTheGuiInsideTheSceneAndClearsTheDirtyMarks) {
  EXPECT_TRUE(activity.DrawFrame(*device));
  EXPECT_EQ(activity.calls, Strings{"RenderInterface"});
  // A First() of 0 means no view is left marked dirty.
  EXPECT_EQ(ViewDirtyMask::First(), 0u);
  EXPECT_EQ(device->CallCount("BeginScene"), 1u);
  EXPECT_EQ(device->CallCount("EndScene"), 1u);
}

TEST_F(DrawFrameTest, FailedBeginSceneDrawsNothingButStillClearsTheDirtyMarks) {
  // Starting a scene here leaves the device inside one, so the activity's own BeginScene fails.
  // The GUI is then not rendered and no EndScene is issued.
  ASSERT_TRUE(platform::Succeeded(device->BeginScene()));
  EXPECT_FALSE(activity.DrawFrame(*device));
  EXPECT_TRUE(activity.calls.empty());
  EXPECT_EQ(ViewDirtyMask::First(), 0u);
  EXPECT_EQ(device->CallCount("EndScene"), 0u);
}

struct ColourCase {
  uint32_t start;
  std::optional<platform::RgbColour> answer;
  uint32_t result;
};

TEST_F(ActivityTest, BackgroundColourTakesAChangedChoiceAsOpaqueColour) {
  // The first case takes the new colour's bytes under an opaque top byte: 10,20,30 on 0x80112233
  // gives 0xFF102030. An answer equal to the current colour keeps even its 0x80 top byte, and an
  // empty answer keeps the colour.
  const ColourCase cases[] = {
      {0x80112233u, platform::RgbColour{0x10, 0x20, 0x30}, 0xFF102030u},
      {0x80112233u, platform::RgbColour{0x11, 0x22, 0x33}, 0x80112233u},  // the preset itself: unchanged
      {0xFF112233u, std::nullopt, 0xFF112233u},
  };
  test_support::ActivityWiring<PlainActivity> wiring;
  PlainActivity& activity = wiring.activity;
  ColourDialogHost dialogs;
  DialogHostScope scope(&dialogs);
  int dirty = 0;
  for (const ColourCase& c : cases) {
    g_activityOptions.backgroundColour = c.start;
    dialogs.answer = c.answer;
    // Cleared before each call, so the count below tells which cases marked the views dirty.
    ViewDirtyMask::Clear();
    activity.ChooseBackgroundColour();
    if (ViewDirtyMask::First() != 0) ++dirty;
    // The chooser is offered the current colour without its top byte, which is 0x11,0x22,0x33 in
    // every case.
    EXPECT_EQ(dialogs.offered.back(), (platform::RgbColour{0x11, 0x22, 0x33}));
    EXPECT_EQ(g_activityOptions.backgroundColour, c.result) << std::hex << c.start;
  }
  // All three cases mark the views dirty, including the unchanged answer and the empty one.
  EXPECT_EQ(dirty, 3);
}

}  // namespace
