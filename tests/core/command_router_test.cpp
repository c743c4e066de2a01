// The command router: registration, addressed and unaddressed lines, indirect names and recording.
#include "core/command_router.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/core/command_test_doubles.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_contexts.h"

namespace {

using Received = std::vector<ReceivedCommand>;

// Each test gets its own wiring and router with three targets registered by name. recordPath stays
// empty until a test starts recording or sets it.
class CommandRouterTest : public ::testing::Test {
 protected:
  CommandRouterTest() {
    router.RegisterTarget("Scene", &scene);
    router.RegisterTarget("GUIManager", &gui);
    router.RegisterTarget("UndoManager", &undo);
  }

  // An ASSERT failure inside a helper ends only the helper; the calling test keeps running.
  void StartRecording() {
    recordPath = (MakeTestFolder() / "recorded.txt").string();
    router.StartRecording(recordPath);
    ASSERT_EQ(router.RecordPath(), recordPath);
  }
  // Reads the whole file on each call, so an expectation sees everything appended since recording
  // began, including any header.
  std::string Recorded() const { return ReadWholeFile(recordPath); }

  test_support::CoreWiring wiring;
  CommandRouter& router = wiring.router;
  LoggingTarget scene{"Scene"};
  LoggingTarget gui{"GUIManager"};
  LoggingTarget undo{"UndoManager"};
  std::string recordPath;
};

// The "!" prefix addresses one line to a target. Scene receives verb Create and arguments Lathe,
// GUIManager receives nothing, and GUIManager is the listener again afterwards.
TEST_F(CommandRouterTest, AddressedLineReachesItsTargetAndRestoresTheListener) {
  router.SetListener("GUIManager");
  router.SendCommand("!Scene:Create:Lathe");
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"}}));
  EXPECT_TRUE(gui.received.empty());
  EXPECT_EQ(router.GetListener(), &gui);
}

// With no listener, the line is dropped and not recorded. Setting the listener is itself recorded
// as a "SetListener:" line, followed by each line that is delivered.
TEST_F(CommandRouterTest, UnaddressedLineGoesToTheListenerOrIsDropped) {
  StartRecording();
  router.SendCommand("Create:Lathe");
  EXPECT_TRUE(scene.received.empty());
  EXPECT_EQ(Recorded(), "");

  router.SetListener("Scene");
  router.SendCommand("Create:Lathe");
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"}}));
  EXPECT_EQ(Recorded(), "SetListener:Scene\nCreate:Lathe\n");
}

// An address naming no registered target still delivers the line, split into verb and arguments,
// to whichever listener is current.
TEST_F(CommandRouterTest, UnknownAddressedTargetFallsBackToTheCurrentListener) {
  router.SetListener("Scene");
  router.SendCommand("!Nobody:Smooth:Curve");
  EXPECT_EQ(scene.received, (Received{{"Smooth", "Curve"}}));
}

// With no colon after the name the line is not split; the whole text, "!" included, becomes the
// arguments and the verb is empty.
TEST_F(CommandRouterTest, BangLineWithoutColonGoesWholeToTheListener) {
  router.SetListener("Scene");
  router.SendCommand("!Scene");
  EXPECT_EQ(scene.received, (Received{{"", "!Scene"}}));
}

// A second RegisterTarget under a name that is already taken does not replace the first target.
TEST_F(CommandRouterTest, FirstRegistrationOfANameWins) {
  LoggingTarget impostor("Scene");
  router.RegisterTarget("Scene", &impostor);
  router.SendCommand("!Scene:Create:Lathe");
  EXPECT_EQ(scene.received.size(), 1u);
  EXPECT_TRUE(impostor.received.empty());
}

// With no indirect targets set, "?SelectedObject" resolves to nothing. The listener goes back to
// Scene, and the recording keeps the instant block with its SetListener line but without the
// "Smooth:Curve" line itself; compare the addressed block recorded in
// RecordsAddressedLinesAndBlocksLineByLine.
TEST_F(CommandRouterTest, IndirectNameResolvingToNothingDropsTheLineButIsRecorded) {
  StartRecording();
  router.SetListener("Scene");
  router.SendCommand("!?SelectedObject:Smooth:Curve");
  EXPECT_TRUE(scene.received.empty());
  EXPECT_EQ(router.GetListener(), &scene);
  EXPECT_EQ(Recorded(), "SetListener:Scene\nstartInstant\nSetListener:?SelectedObject\nendInstant\n\n");
}

// kind and view hold the last request made of the indirect-target double, if any. changesListener
// says whether the listener moves to the resolved target or stays at Scene.
struct IndirectCase {
  std::string name;
  std::optional<IndirectTarget> kind;  // asked of the scene
  std::optional<std::string> view;     // asked of the GUI manager
  bool changesListener;
};

// Names match exactly and case-sensitively. Everything after "?View:", even an empty string, goes
// to the GUI manager as the view name. "?Selected", "?Other:Front" and "?selectedobject" ask
// nothing and leave the listener where it was.
TEST_F(CommandRouterTest, IndirectNamesAskTheSceneOrTheGuiManager) {
  const IndirectCase cases[] = {
      {"?SelectedObject", IndirectTarget::SelectedObject, std::nullopt, true},
      {"?SelectedCurve", IndirectTarget::SelectedCurve, std::nullopt, true},
      {"?SelectedItem", IndirectTarget::SelectedItem, std::nullopt, true},
      {"?ScratchCurve", IndirectTarget::ScratchCurve, std::nullopt, true},
      {"?SelectedTexture", IndirectTarget::SelectedTexture, std::nullopt, true},
      {"?View:Front", std::nullopt, "Front", true},
      {"?View:Top Left", std::nullopt, "Top Left", true},
      {"?View:", std::nullopt, "", true},
      {"?Other:Front", std::nullopt, std::nullopt, false},
      {"?Selected", std::nullopt, std::nullopt, false},
      {"?selectedobject", std::nullopt, std::nullopt, false},
  };
  // Both the object kinds and the view return this one target, so the listener check only tells
  // resolved from unchanged.
  LoggingTarget resolved("Resolved");
  test_support::RecordingIndirectTargets targets;
  targets.ResolveAllTo(&resolved);
  targets.view = &resolved;
  router.SetIndirectTargets(&targets);
  for (const IndirectCase& c : cases) {
    targets.askedKinds.clear();
    targets.askedViews.clear();
    // Resetting to Scene before each case lets a name that does not match show up as an unchanged
    // listener.
    router.SetListener("Scene");
    router.SetListener(c.name);
    const std::optional<IndirectTarget> askedKind =
        targets.askedKinds.empty() ? std::nullopt : std::optional(targets.askedKinds.back());
    const std::optional<std::string> askedView =
        targets.askedViews.empty() ? std::nullopt : std::optional(targets.askedViews.back());
    EXPECT_EQ(askedKind, c.kind) << c.name;
    EXPECT_EQ(askedView, c.view) << c.name;
    EXPECT_EQ(router.GetListener(), c.changesListener ? &resolved : &scene) << c.name;
  }
}

// Unlike the names that do not match in the test above, a recognised indirect name with no
// resolver set clears the listener to nullptr.
TEST_F(CommandRouterTest, IndirectNamesResolveToNothingBeforeSceneAndViewsExist) {
  for (const std::string name : {"?SelectedItem", "?View:Front"}) {
    router.SetListener("Scene");
    router.SetListener(name);
    EXPECT_EQ(router.GetListener(), nullptr) << name;
  }
}

// Shows the record formats. An addressed line becomes an instant block. SetListener lines are
// recorded even for an unresolved "?View:" name. A block records START:name, one line per value
// and END:name, and each value reaches the listener with the block name as its verb. The float
// text is exact: 0.05 is written "5.e-002", 1234567 is written "1.23457e+006" and 1.0 is written
// "1.".
TEST_F(CommandRouterTest, RecordsAddressedLinesAndBlocksLineByLine) {
  StartRecording();
  router.SendCommand("!Scene:Create:Lathe");
  router.SetListener("?View:Front");
  router.SetListener("Scene");
  router.StartScript("Drag");
  router.RecordIntPair(3, -4);
  router.RecordFloatPair(0.5f, 0.05f);
  router.RecordFloatValue(1234567.0f);
  router.RecordVector({1.0f, 0.5f, -2.0f});
  router.RecordNamed("Straight Line");
  router.EndScript();
  EXPECT_EQ(Recorded(),
            "startInstant\nSetListener:Scene\nCreate:Lathe\nendInstant\n\n"
            "SetListener:?View:Front\nSetListener:Scene\n"
            "START:Drag\n3,-4\n0.5,5.e-002\n1.23457e+006\n1.,0.5,-2.\nStraight Line\nEND:Drag\n");
  EXPECT_EQ(scene.received, (Received{{"Create", "Lathe"},
                                      {"START", "Drag"},
                                      {"Drag", "3,-4"},
                                      {"Drag", "0.5,5.e-002"},
                                      {"Drag", "1.23457e+006"},
                                      {"Drag", "1.,0.5,-2."},
                                      {"Drag", "Straight Line"},
                                      {"END", "Drag"}}));
}

// Outside a block, RecordVector delivers nothing, while RecordIntPair delivers "3,4" with an empty
// verb.
TEST_F(CommandRouterTest, ValuesWithoutAnOpenBlock) {
  router.SetListener("Scene");
  router.RecordVector({1.0f, 2.0f, 3.0f});
  router.RecordIntPair(3, 4);
  EXPECT_EQ(scene.received, (Received{{"", "3,4"}}));
}

// Starting B while A is open sends END for A first. The second EndScriptIfOpen finds no block open
// and sends nothing, so exactly four lines arrive.
TEST_F(CommandRouterTest, StartingABlockClosesTheOpenOne) {
  router.SetListener("Scene");
  router.StartScript("A");
  router.StartScript("B");
  router.EndScriptIfOpen();
  router.EndScriptIfOpen();
  EXPECT_EQ(scene.received, (Received{{"START", "A"}, {"END", "A"}, {"START", "B"}, {"END", "B"}}));
}

// The addressed line is recorded as its own instant block inside the Move block and keeps its own
// verb. The value recorded after it still belongs to the Move block.
TEST_F(CommandRouterTest, AddressedLineInsideABlockKeepsItsVerb) {
  StartRecording();
  router.SetListener("Scene");
  router.StartScript("Move");
  router.SendCommand("!GUIManager:Move:1,2");
  router.RecordIntPair(5, 6);
  router.EndScript();
  EXPECT_EQ(Recorded(),
            "SetListener:Scene\nSTART:Move\nstartInstant\nSetListener:GUIManager\nMove:1,2\nendInstant\n\n"
            "5,6\nEND:Move\n");
  EXPECT_EQ(gui.received, (Received{{"Move", "1,2"}}));
}

// Lines sent by a handler while it handles a line still reach their targets, but the recording
// holds only the outer line.
TEST_F(CommandRouterTest, LinesSentFromInsideAHandlerAreRecordedOnce) {
  scene.reaction = [this](const std::string& verb, const std::string&) {
    if (verb == "Move") {
      router.SendCommand("!UndoManager:SaveEditItem:Move");
      router.SendToListener("Moved:1");
    }
  };
  StartRecording();
  router.SetListener("Scene");
  router.SendCommand("Move:1,2,3");
  EXPECT_EQ(Recorded(), "SetListener:Scene\nMove:1,2,3\n");
  EXPECT_EQ(undo.received, (Received{{"SaveEditItem", "Move"}}));
  EXPECT_EQ(scene.received, (Received{{"Move", "1,2,3"}, {"Moved", "1"}}));
  EXPECT_EQ(router.GetListener(), &scene);
}

// Each addressed line restores the listener it found. The inner line returns the listener to
// Scene, so "Edited:1" reaches the scene, and the outer line then restores GUIManager.
TEST_F(CommandRouterTest, NestedAddressedLinesRestoreTheirOwnListeners) {
  scene.reaction = [this](const std::string& verb, const std::string&) {
    if (verb != "Edit") return;
    router.SendCommand("!UndoManager:SaveSelection:Edit");
    router.SendToListener("Edited:1");
  };
  router.SetListener("GUIManager");
  router.SendCommand("!Scene:Edit:x");
  EXPECT_EQ(scene.received, (Received{{"Edit", "x"}, {"Edited", "1"}}));
  EXPECT_EQ(undo.received, (Received{{"SaveSelection", "Edit"}}));
  EXPECT_TRUE(gui.received.empty());
  EXPECT_EQ(router.GetListener(), &gui);
}

// The file keeps what was written before the stop, and RecordPath reports empty afterwards.
TEST_F(CommandRouterTest, StopRecordingEndsAppending) {
  StartRecording();
  router.SetListener("Scene");
  router.StopRecording();
  router.SendCommand("Create:Lathe");
  EXPECT_EQ(Recorded(), "SetListener:Scene\n");
  EXPECT_TRUE(router.RecordPath().empty());
}

// Once the resolved item is destroyed, GetListener reports nullptr and an unaddressed line is
// dropped. Setting a listener again restores delivery.
TEST_F(CommandRouterTest, DeletedListenerIsNeverCalled) {
  auto item = std::make_unique<LoggingTarget>("Item");
  test_support::RecordingIndirectTargets targets;
  targets.ResolveAllTo(item.get());
  router.SetIndirectTargets(&targets);
  router.SetListener("?SelectedItem");
  item.reset();
  EXPECT_EQ(router.GetListener(), nullptr);
  router.SendCommand("Smooth:Curve");
  router.SetListener("Scene");
  router.SendCommand("Smooth:Curve");
  EXPECT_EQ(scene.received, (Received{{"Smooth", "Curve"}}));
}

// The item is destroyed while an addressed line is being handled, so the listener saved before
// that line is not put back. Later unaddressed lines are dropped, and the scene receives only
// Delete.
TEST_F(CommandRouterTest, ListenerDeletedByAnAddressedLineIsNotRestored) {
  auto item = std::make_unique<LoggingTarget>("Item");
  test_support::RecordingIndirectTargets targets;
  targets.ResolveAllTo(item.get());
  router.SetIndirectTargets(&targets);
  scene.reaction = [&](const std::string& verb, const std::string&) {
    if (verb == "Delete") item.reset();
  };
  router.SetListener("?SelectedItem");
  router.SendCommand("!Scene:Delete:Selected");
  EXPECT_EQ(router.GetListener(), nullptr);
  router.SendCommand("Smooth:Curve");
  EXPECT_EQ(scene.received, (Received{{"Delete", "Selected"}}));
}

// Choosing an existing file through the save dialog truncates it to empty and makes it the record
// path.
TEST_F(CommandRouterTest, BrowseScriptCreatesTheChosenFileEmpty) {
  ScriptedDialogHost& host = wiring.dialogs;
  const std::filesystem::path path = MakeTestFolder() / "chosen.txt";
  WriteWholeFile(path, "old content\n");
  host.fileAnswers.push_back(path.string());
  router.BrowseScript();
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_TRUE(host.fileRequests[0].save);
  EXPECT_EQ(host.fileRequests[0].filter, "TXT (*.txt) |*.txt|All Files (*.*) |*.*||");
  EXPECT_EQ(host.fileRequests[0].defaultExtension, "txt");
  EXPECT_EQ(router.RecordPath(), path.string());
  EXPECT_EQ(ReadWholeFile(path), "");
}

// With no queued answer the dialog counts as cancelled, and recording stays off.
TEST_F(CommandRouterTest, CancelledBrowseKeepsRecordingOff) {
  ScriptedDialogHost& host = wiring.dialogs;
  router.BrowseScript();
  EXPECT_EQ(host.fileRequests.size(), 1u);
  EXPECT_TRUE(router.RecordPath().empty());
}

// A path inside a folder that does not exist cannot be created. Recording stays off, and one
// message quotes the path.
TEST_F(CommandRouterTest, UncreatableRecordFileIsReportedAndNotRecorded) {
  ScriptedDialogHost& host = wiring.dialogs;
  const std::string path = (MakeTestFolder() / "missing-folder" / "script.txt").string();
  router.StartRecording(path);
  EXPECT_TRUE(router.RecordPath().empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(path), std::string::npos);
}

// Starting a recording restarts the session's generators once. It writes "//STATE", then each
// state line as an instant block, then "//SESSION", all before any later line. Starting playback
// of that file restarts them again. Detaching the session at the end leaves the router no pointer
// to this local once it goes out of scope.
TEST_F(CommandRouterTest, ARecordingOpensWithTheSessionsStateAndRestartsItsGenerators) {
  test_support::RecordingScriptSession session;
  session.stateLines = {"!PaintBox:SetPaintBrush:1.,8.,0.5", "!Scene:SetDrawOption:9,1"};
  router.SetScriptSession(&session);
  StartRecording();
  EXPECT_EQ(session.restarts, 1);
  router.SetListener("Scene");
  EXPECT_EQ(Recorded(),
            "//STATE\nstartInstant\nSetListener:PaintBox\nSetPaintBrush:1.,8.,0.5\nendInstant\n\n"
            "startInstant\nSetListener:Scene\nSetDrawOption:9,1\nendInstant\n\n//SESSION\nSetListener:Scene\n");
  EXPECT_TRUE(scene.received.empty()) << "the state is written, not sent";

  // Playback starts the generators over as the recording did.
  router.StopRecording();
  ASSERT_TRUE(router.StartPlayback(recordPath));
  EXPECT_EQ(session.restarts, 2);
  router.SetScriptSession(nullptr);
}

// The recording starts inside the handler for "Script:Record", so that line's own instant block
// never enters the file. With no state lines the file begins with the two headers, followed by the
// next addressed line.
TEST_F(CommandRouterTest, TheLineThatStartsARecordingLeavesNoClosingLineInIt) {
  test_support::RecordingScriptSession session;
  router.SetScriptSession(&session);
  recordPath = (MakeTestFolder() / "started.txt").string();
  scene.reaction = [this](const std::string& verb, const std::string&) {
    if (verb == "Script") router.StartRecording(recordPath);
  };
  router.SendCommand("!Scene:Script:Record");
  router.SendCommand("!Scene:Create:Lathe");
  EXPECT_EQ(Recorded(), "//STATE\n//SESSION\nstartInstant\nSetListener:Scene\nCreate:Lathe\nendInstant\n\n");
  router.SetScriptSession(nullptr);
}

}  // namespace
