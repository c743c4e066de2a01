// Script playback: line kinds, blocks, instant sections, pausing, frame pacing and the play dialog.
#include <gtest/gtest.h>

#include <memory>

#include "core/command_router.h"
#include "core/command_text.h"
#include "platform/files/program_folder.h"
#include "tests/core/command_test_doubles.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_contexts.h"

namespace {

using Received = std::vector<ReceivedCommand>;

// Wires Scene and GUIManager logging targets into the shared router and counts the frames playback
// asks for.
class ScriptPlaybackTest : public ::testing::Test {
 protected:
  // Each test gets its own scratch folder for scripts and recordings.
  ScriptPlaybackTest() : folder(MakeTestFolder()) {
    router.RegisterTarget("Scene", &scene);
    router.RegisterTarget("GUIManager", &gui);
    router.SetPlaybackFrames(&frames);
  }

  // Writes the text to the folder and returns the path. The default name means each call
  // overwrites the previous script.
  std::string WriteScript(const std::string& text, const std::string& name = "script.txt") {
    std::filesystem::path path = folder / name;
    WriteWholeFile(path, text);
    return path.string();
  }

  // Plays until the script ends; returns the idle passes that asked to keep idling.
  int PlayToEnd() {
    int passes = 0;
    while (router.PlayNextLine()) ++passes;
    return passes;
  }

  void Play(const std::string& text) {
    // The ASSERT only leaves this helper, not the test, when playback fails to start.
    ASSERT_TRUE(router.StartPlayback(WriteScript(text)));
    PlayToEnd();
  }

  std::filesystem::path folder;
  test_support::CoreWiring wiring;
  CommandRouter& router = wiring.router;
  LoggingTarget scene{"Scene"};
  LoggingTarget gui{"GUIManager"};
  test_support::CountingPlaybackFrames frames;
};

TEST_F(ScriptPlaybackTest, BlockLinesCarryTheBlockName) {
  // Lines between START:Drag and END:Drag are delivered with "Drag" as their verb. After END, a
  // bare line has an empty verb.
  Play("SetListener:Scene\nSTART:Drag\n3,4\n0.5,-1\nEND:Drag\n7,8\n");
  EXPECT_EQ(scene.received,
            (Received{{"START", "Drag"}, {"Drag", "3,4"}, {"Drag", "0.5,-1"}, {"END", "Drag"}, {"", "7,8"}}));
}

TEST_F(ScriptPlaybackTest, PlainLinesLoseEveryBlank) {
  // The line holding only a space and a tab sends nothing. Blanks and tabs vanish from both the
  // verb and the arguments.
  Play("SetListener:Scene\nBeautify:Straight Line\n \t\nSet Name:\tMy  Lathe \n");
  EXPECT_EQ(scene.received, (Received{{"Beautify", "StraightLine"}, {"SetName", "MyLathe"}}));
}

TEST_F(ScriptPlaybackTest, ListenerNamesKeepTheirBlanks) {
  test_support::RecordingIndirectTargets views;
  views.view = &gui;
  router.SetIndirectTargets(&views);
  // "?View" is resolved through the indirect targets with its name kept as "Top Left". The
  // argument " 2" still loses its blank.
  Play("SetListener:?View:Top Left\nZoom: 2\n");
  EXPECT_EQ(views.askedViews, (std::vector<std::string>{"Top Left"}));
  EXPECT_EQ(gui.received, (Received{{"Zoom", "2"}}));
}

TEST_F(ScriptPlaybackTest, CommentsAndEmptyLinesAreCountedButSkipped) {
  ASSERT_TRUE(
      router.StartPlayback(WriteScript("//RESTART\r\n\r\nSetListener:Scene\r\n/Create:Lathe\nCreate:Line\r\n")));
  EXPECT_EQ(PlayToEnd(), 5);
  EXPECT_EQ(router.LineCounter(), 5u);
  EXPECT_EQ(scene.received, (Received{{"Create", "Line"}}));
}

TEST_F(ScriptPlaybackTest, LastLineWithoutLineFeedIsPlayed) {
  Play("SetListener:Scene\nCreate:Lathe");
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"}}));
}

TEST_F(ScriptPlaybackTest, InstantSectionTargetsOneLineAndRestoresTheListener) {
  Play(
      "SetListener:Scene\nSTART:Drag\nstartInstant\nSetListener:GUIManager\nSetTool:tSelect\nendInstant\n\n1,2\nEND:"
      "Drag\n");
  EXPECT_EQ(gui.received, (Received{{"SetTool", "tSelect"}}));
  EXPECT_EQ(scene.received, (Received{{"START", "Drag"}, {"Drag", "1,2"}, {"END", "Drag"}}));
}

TEST_F(ScriptPlaybackTest, NestedInstantSectionsRestoreInOrder) {
  Play(
      "SetListener:Scene\nstartInstant\nSetListener:GUIManager\nstartInstant\nSetListener:Nobody\n"
      "endInstant\nA:1\nendInstant\nB:2\nendInstant\nC:3\n");
  EXPECT_EQ(gui.received, (Received{{"A", "1"}}));
  EXPECT_EQ(scene.received, (Received{{"B", "2"}, {"C", "3"}}));
}

// A line beginning with "!" goes to its own target for that line only, inside a block too, and loses its
// blanks like every played line; a target nobody registered leaves the line to the current listener.
TEST_F(ScriptPlaybackTest, AddressedLinesReachTheirTargetAndTheListenerStays) {
  struct Case {
    const char* script;
    Received scene, gui;
  };
  // Row two drops the blanks around "!" and the target name. In row four, an unknown target's
  // prefix is stripped and the rest goes to Scene, while "!NoColon" reaches Scene whole with an
  // empty verb. In row five no listener is ever set, so Create:Loft reaches nobody.
  const Case cases[] = {
      {"SetListener:Scene\n!GUIManager:SetViewLayout:0\nCreate:Lathe\n",
       {{"Create", "Lathe"}},
       {{"SetViewLayout", "0"}}},
      {"SetListener:Scene\n ! GUIManager : Set Name: My Vase\n", {}, {{"SetName", "MyVase"}}},
      {"SetListener:Scene\nSTART:Drag\n1,2\n!GUIManager:SetTool:tMove\n3,4\nEND:Drag\n",
       {{"START", "Drag"}, {"Drag", "1,2"}, {"Drag", "3,4"}, {"END", "Drag"}},
       {{"SetTool", "tMove"}}},
      {"SetListener:Scene\n!Nobody:Create:Line\n!NoColon\n", {{"Create", "Line"}, {"", "!NoColon"}}, {}},
      {"!GUIManager:SetViewLayout:3\nCreate:Loft\n", {}, {{"SetViewLayout", "3"}}},
  };
  for (const Case& c : cases) {
    scene.received.clear();
    gui.received.clear();
    // Clearing the listener keeps one row's SetListener from carrying into the next.
    router.ClearListener();
    Play(c.script);
    EXPECT_EQ(scene.received, c.scene) << c.script;
    EXPECT_EQ(gui.received, c.gui) << c.script;
  }
}

TEST_F(ScriptPlaybackTest, RecordedSessionReplaysTheSameDeliveries) {
  const std::string recordPath = (folder / "recorded.txt").string();
  // The session records float pairs, a vector whose 1234567 checks that large values survive the
  // text form, int pairs, and both addressed and "!?" lines, inside and after a block.
  router.StartRecording(recordPath);
  router.SetListener("Scene");
  router.SendCommand("Create:Lathe");
  router.StartScript("Drag");
  router.RecordFloatPair(0.25f, 0.05f);
  router.SendCommand("!GUIManager:SetTool:tMove");
  router.RecordVector({1.0f, 1234567.0f, -2.0f});
  router.EndScript();
  router.SendCommand("!?SelectedObject:Smooth:Curve");
  router.RecordIntPair(-1, 2);
  router.StopRecording();
  const Received liveScene = scene.received;
  const Received liveGui = gui.received;

  scene.received.clear();
  gui.received.clear();
  router.ClearListener();
  ASSERT_TRUE(router.StartPlayback(recordPath));
  PlayToEnd();
  // Replaying the file must deliver exactly what the live session delivered, in order.
  EXPECT_EQ(scene.received, liveScene);
  EXPECT_EQ(gui.received, liveGui);
}

TEST_F(ScriptPlaybackTest, PlayingSuspendsRecording) {
  const std::string recordPath = (folder / "recorded.txt").string();
  router.StartRecording(recordPath);
  Play("SetListener:Scene\n!Scene:Create:Lathe\nCreate:Line\n");
  EXPECT_EQ(scene.received.size(), 2u);
  // Lines played from a script are not written to the active recording.
  EXPECT_EQ(ReadWholeFile(recordPath), "");
  router.SendCommand("Create:Loft");
  // After playback ends, recording picks up again with the next live command.
  EXPECT_EQ(ReadWholeFile(recordPath), "Create:Loft\n");
}

TEST_F(ScriptPlaybackTest, UnmatchedEndInstantChangesNothing) {
  Play("SetListener:Scene\nendInstant\nCreate:Lathe\n");
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"}}));
}

TEST_F(ScriptPlaybackTest, NewPlaybackForgetsTheBlockAndInstantStateOfTheLastOne) {
  // This script ends inside an open Drag block and inside an instant section, with GUIManager as
  // the listener.
  Play("SetListener:Scene\nSTART:Drag\n1,2\nstartInstant\nSetListener:GUIManager\n");
  scene.received.clear();
  // The new playback has no open instant section, so endInstant is unmatched and GUIManager stays
  // the listener. It also has no block, so "3,4" arrives with an empty verb.
  Play("endInstant\n3,4\n");
  EXPECT_EQ(router.GetListener(), &gui);
  EXPECT_EQ(gui.received, (Received{{"", "3,4"}}));
  EXPECT_TRUE(scene.received.empty());
}

TEST_F(ScriptPlaybackTest, ScriptSpeedLineSetsTheSpeed) {
  Play("ScriptSpeed:12\n");
  EXPECT_EQ(router.ScriptSpeed(), 12u);
  Play("ScriptSpeed:-1\n");
  // -1 is stored as 0xFFFFFFFF, the unsigned wrap of -1.
  EXPECT_EQ(router.ScriptSpeed(), 0xFFFFFFFFu);
}

TEST_F(ScriptPlaybackTest, ListenerDeletedDuringAnInstantSectionIsNotRestored) {
  auto item = std::make_unique<LoggingTarget>("Item");
  test_support::RecordingIndirectTargets targets;
  targets.ResolveAllTo(item.get());
  router.SetIndirectTargets(&targets);
  scene.reaction = [&](const std::string& verb, const std::string&) {
    if (verb == "Delete") item.reset();
  };
  // The instant section saved the resolved item as the listener to restore. Delete destroys that
  // item, so endInstant leaves no listener rather than a dangling one, and Smooth:Curve is
  // delivered nowhere.
  Play("SetListener:?SelectedItem\nstartInstant\nSetListener:Scene\nDelete:Selected\nendInstant\nSmooth:Curve\n");
  EXPECT_EQ(router.GetListener(), nullptr);
  EXPECT_EQ(scene.received, (Received{{"Delete", "Selected"}}));
}

TEST_F(ScriptPlaybackTest, NonFiniteNumbersInAScriptReachTheModelAsZero) {
  Vec3 moved{9, 9, 9};
  scene.reaction = [&](const std::string& verb, const std::string& arguments) {
    if (verb == "Move") moved = ParseVector(arguments);
  };
  // NaN, infinity and 1e39, which overflows a float, all arrive as 0.
  Play("SetListener:Scene\nMove:nan, inf ,1e39\n");
  EXPECT_EQ(moved, Vec3(0, 0, 0));
}

TEST_F(ScriptPlaybackTest, EndOfScriptStopsPlayingAndHidesTheDialog) {
  ScriptedDialogHost& dialogs = wiring.dialogs;
  ASSERT_TRUE(router.StartPlayback(WriteScript("A:1\n")));
  EXPECT_TRUE(router.IsPlaying());
  EXPECT_TRUE(router.GetPlaybackControl().IsVisible());
  // The first pass plays A:1. The next pass reaches the end, stops playing, hides the dialog and
  // returns false.
  EXPECT_TRUE(router.PlayNextLine());
  EXPECT_FALSE(router.PlayNextLine());
  EXPECT_FALSE(router.IsPlaying());
  EXPECT_FALSE(router.PlayNextLine());
  EXPECT_EQ(dialogs.playbackShown, (std::vector<bool>{true, false}));
}

TEST_F(ScriptPlaybackTest, MissingScriptLeavesPlaybackOff) {
  ASSERT_TRUE(router.StartPlayback(WriteScript("A:1\n")));
  // A failed start also ends the playback that was already running.
  EXPECT_FALSE(router.StartPlayback((folder / "absent.txt").string()));
  EXPECT_FALSE(router.IsPlaying());
  EXPECT_FALSE(router.GetPlaybackControl().IsVisible());
  EXPECT_FALSE(router.PlayNextLine());
}

TEST_F(ScriptPlaybackTest, PausedPlaybackReadsNoLineButStillDrawsRequestedFrames) {
  ASSERT_TRUE(router.StartPlayback(WriteScript("SetListener:Scene\nA:1\nB:2\nC:3\n")));
  // These two passes play SetListener and A:1.
  ASSERT_TRUE(router.PlayNextLine());
  ASSERT_TRUE(router.PlayNextLine());
  PlaybackControl& control = router.GetPlaybackControl();
  control.Press(PlaybackButton::Fast);
  control.Press(PlaybackButton::Pause);
  // Each paused pass reads no line and returns false, but checks once for a requested frame.
  for (int pass = 0; pass < 5; ++pass) EXPECT_FALSE(router.PlayNextLine());
  EXPECT_EQ(frames.requestedChecks, 5);
  EXPECT_EQ(router.LineCounter(), 2u);
  EXPECT_EQ(scene.received, (Received{{"A", "1"}}));
  EXPECT_TRUE(router.IsPlaying());

  control.Press(PlaybackButton::Play);
  // Play puts Fast's factor of 50 back to 1.
  EXPECT_EQ(control.SpeedFactor(), 1.0f);
  EXPECT_TRUE(router.PlayNextLine());
  EXPECT_EQ(scene.received, (Received{{"A", "1"}, {"B", "2"}}));
  // A playing pass does not make the requested-frame check that a paused pass makes.
  EXPECT_EQ(frames.requestedChecks, 5);
}

struct PacingCase {
  uint32_t scriptSpeed;
  std::optional<PlaybackButton> button;
  int commands;
  int frames;
};

TEST_F(ScriptPlaybackTest, FramePacingFollowsScriptSpeedAndSpeedFactor) {
  // A frame is due once the accumulator, growing by 1/factor per command, reaches speed + 1.
  const PacingCase cases[] = {
      {0, std::nullopt, 101, 100},          // a frame after every command from the second on
      {0, PlaybackButton::Slow, 101, 100},  // at least one frame per command
      {0, PlaybackButton::Fast, 101, 2},    // one frame per 50 commands
      {0, PlaybackButton::Fast, 100, 1},   {4, std::nullopt, 101, 20},           // one frame per 5 commands
      {4, PlaybackButton::Slow, 101, 100}, {1, PlaybackButton::Fast, 1001, 10},  // one frame per 100 commands
  };
  for (const PacingCase& c : cases) {
    // A separate router per row keeps the accumulator, script speed and button state of one row
    // from leaking into the next.
    CommandRouter fresh;
    test_support::CountingPlaybackFrames counted;
    fresh.SetPlaybackFrames(&counted);
    if (c.button) fresh.GetPlaybackControl().Press(*c.button);
    // Neither the ScriptSpeed line nor the comment counts as a command for pacing.
    std::string script = "ScriptSpeed:" + UIntToString(c.scriptSpeed) + "\n//comments and control lines pace nothing\n";
    for (int i = 0; i < c.commands; ++i) script += "Move:" + IntToString(i) + "\n";
    ASSERT_TRUE(fresh.StartPlayback(WriteScript(script)));
    while (fresh.PlayNextLine()) {
    }
    EXPECT_EQ(counted.fullFrames, c.frames) << "speed " << c.scriptSpeed << ", commands " << c.commands;
  }
}

TEST_F(ScriptPlaybackTest, EveryDueFrameRedrawsEverything) {
  Play("SetListener:Scene\nA:1\nA:2\nA:3\n");
  // SetListener paces nothing. Of the three A lines, the second and third each bring a full frame.
  EXPECT_EQ(frames.fullFrames, 2);
}

TEST_F(ScriptPlaybackTest, PlayDialogStartsAtTheHeadScriptAndPlaysTheChoice) {
  ScriptedDialogHost& host = wiring.dialogs;
  host.fileAnswers.push_back(WriteScript("SetListener:Scene\nCreate:Lathe\n"));
  // The file dialog is answered with the queued path. It opens, not saves, starting from the head
  // script in the program folder.
  router.PlayScriptDialog();
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_FALSE(host.fileRequests[0].save);
  EXPECT_EQ(host.fileRequests[0].filter, "TXT (*.txt) |*.txt|All Files (*.*) |*.*||");
  EXPECT_EQ(host.fileRequests[0].initialPath, (platform::ProgramFolder() / "KelpaHeadScript.txt").string());
  EXPECT_TRUE(router.IsPlaying());
  PlayToEnd();
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"}}));
}

TEST_F(ScriptPlaybackTest, PlayDialogCancelOrUnreadableFile) {
  ScriptedDialogHost& host = wiring.dialogs;
  // With no queued answer the dialog counts as cancelled, so nothing plays and no message is
  // shown.
  router.PlayScriptDialog();
  EXPECT_FALSE(router.IsPlaying());
  EXPECT_TRUE(host.messages.empty());

  const std::string absent = (folder / "absent.txt").string();
  host.fileAnswers.push_back(absent);
  router.PlayScriptDialog();
  EXPECT_FALSE(router.IsPlaying());
  // A chosen file that cannot be read produces exactly one message, and that message contains the
  // path.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(absent), std::string::npos);
}

}  // namespace
