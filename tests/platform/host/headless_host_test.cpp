// Tests of the headless host: the loop, synthetic input and queue-answered dialogs.
#include "platform/host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/host/virtual_keys.h"

namespace platform::headless {
namespace {

// ThrowUnanswered throws this, so a dialog left without a fitting answer surfaces here as an
// exception to catch rather than through the default handler, which ends the process.
struct Unanswered {
  std::string reason;
};

// Records what reached it; idles `idleBudget` more passes with true before it rests.
class RecordingClient : public HostClient {
 public:
  // The decrement comes after the test, so a budget of 2 answers true, true, then false: three
  // idle passes before the client rests.
  bool OnIdle() override {
    log.push_back("idle");
    return idleBudget-- > 0;
  }
  void OnKeyDown(unsigned key, unsigned, bool repeat) override {
    log.push_back("down " + std::to_string(key) + (repeat ? " repeat" : ""));
  }
  void OnKeyUp(unsigned key) override { log.push_back("up " + std::to_string(key)); }
  void OnMouseMove(unsigned flags, Point p) override {
    log.push_back("move " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnMouseDown(MouseButton b, unsigned flags, Point) override {
    log.push_back("press " + std::to_string(static_cast<int>(b)) + " " + std::to_string(flags));
  }
  void OnMouseUp(MouseButton b, unsigned flags, Point) override {
    log.push_back("release " + std::to_string(static_cast<int>(b)) + " " + std::to_string(flags));
  }
  void OnMouseLeave() override { log.push_back("leave"); }
  void OnMouseWheel(int delta, unsigned, Point) override { log.push_back("wheel " + std::to_string(delta)); }
  void OnCommand(int id) override { log.push_back("command " + std::to_string(id)); }
  // Only id 99 gets false in the first field, and that is what the menu test sees as disabled.
  MenuItemState OnUpdateCommand(int id) override { return {id != 99, false}; }
  void OnCommandLine(const std::string& line) override { log.push_back("line " + line); }
  bool OnCloseRequest() override {
    log.push_back("close?");
    return allowClose;
  }
  void OnSize() override { log.push_back("size"); }
  void OnTimer(int id) override {
    log.push_back("timer " + std::to_string(id));
    // These guard against `host` being unset, as it is in every test but the timer one. Timer 1
    // changes the timer set from inside a firing pass.
    if (host && id == 1) host->KillTimer(2);
    if (host && id == 1) host->SetTimer(0, 5);
  }
  void OnPaint() override { log.push_back("paint"); }

  std::vector<std::string> log;
  // Set only by the timer test, so that OnTimer can change the host's timers.
  HeadlessHost* host = nullptr;
  int idleBudget = 0;
  bool allowClose = true;
};

// A parse failure is flagged without stopping the test and leaves the events empty.
HeadlessOptions WithEvents(const std::string& text) {
  HeadlessOptions options;
  ::Result<std::vector<Event>> events = ParseEvents(text, "events");
  EXPECT_TRUE(events) << events.reason();
  if (events) options.events = std::move(events.value());
  return options;
}

// A parse failure is flagged and leaves no answers, so the dialogs then see an empty queue.
HeadlessOptions WithAnswers(const std::string& text) {
  HeadlessOptions options;
  ::Result<std::vector<Answer>> answers = ParseAnswers(text, "answers");
  EXPECT_TRUE(answers) << answers.reason();
  if (answers) options.answers = std::move(answers.value());
  return options;
}

void ThrowUnanswered(const std::string& reason) { throw Unanswered{reason}; }

// Run paints once, then idles until OnIdle returns false with no events left, and returns 0. A
// budget of 2 gives three idle passes, and the render area defaults to 1024 by 768.
TEST(HeadlessHostTest, PaintsFirstThenIdlesUntilRestAndEnds) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  RecordingClient client;
  client.idleBudget = 2;
  EXPECT_EQ(host.Run(client), 0);
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "idle", "idle", "idle"}));
  EXPECT_EQ(host.RenderAreaSize(), (Size{1024, 768}));
}

// With a budget of 1, the first idle returns true, the second rests and the first event follows.
// After each event, one more resting idle either delivers the next event or, with none left, ends
// the run.
TEST(HeadlessHostTest, DeliversOneEventPerRestingIdlePass) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 65\nkey up 65\n"), log);
  RecordingClient client;
  client.idleBudget = 1;
  EXPECT_EQ(host.Run(client), 0);
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "idle", "idle", "down 65", "idle", "up 65", "idle"}));
}

// Flags give the state after each change. Pressing left with key 16 held gives 5 (left 1, that key
// 4); adding middle gives 21 (middle 16); releasing left leaves 20. Left is button 0 and middle is
// 2, and a wheel step of −1 arrives as −120.
TEST(HeadlessHostTest, MouseFlagsFollowButtonsAndModifiers) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 16\nmouse down left 1 2\nmouse move 3 4\nmouse down middle 3 4\n"
                               "mouse up left 3 4\nkey up 16\nmouse move 5 6\nwheel -1 5 6\nmouse leave\n"),
                    log);
  RecordingClient client;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "down 16", "press 0 5", "move 5 3,4", "press 2 21",
                                                  "release 0 20", "up 16", "move 16 5,6", "wheel -120", "leave"}));
}

// The first 83 with 17 held runs command 57603, its repeat goes nowhere, and its key-up still
// arrives. Without 17, 83 repeats normally. Pressing 17 while 83 is held does not turn 83's next
// repeat into the command.
TEST(HeadlessHostTest, AHeldShortcutRunsOnceAndItsRepeatsGoNowhereWhileAPlainKeyRepeats) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 17\nkey down 83\nkey down 83\nkey up 83\nkey up 17\n"
                               "key down 83\nkey down 83\nkey down 17\nkey down 83\nkey up 83\nkey up 17\n"),
                    log);
  // The key for S with the first of the three flags set; as the expected log shows, this pairs
  // with key 17 held.
  host.SetAccelerators({{vk::kA + ('S' - 'A'), true, false, false, 57603}});
  RecordingClient client;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "down 17", "command 57603", "up 83", "up 17", "down 83",
                                                  "down 83 repeat", "down 17", "down 83 repeat", "up 83", "up 17"}));
}

// The disabled item 99 is logged and skipped, the later events are still delivered, and Run
// returns 1. "!Scene..." reaches the client as a command line rather than a numbered command.
TEST(HeadlessHostTest, DisabledMenuIsNotDeliveredAndFailsTheRun) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("menu 99\nmenu 7\ncommand !Scene:Delete:Selected\n"), log);
  RecordingClient client;
  EXPECT_EQ(host.Run(client), 1);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "command 7", "line !Scene:Delete:Selected"}));
  EXPECT_EQ(log.str(), "menu 99 is disabled\n");
}

// Timers are set before Run and fire only on a "timers" event. In the first pass, timer 1 kills
// timer 2, which then does not fire, and sets timer 0, which waits for the next pass. The second
// pass fires 0 and then 1, in id order.
TEST(HeadlessHostTest, TimersEventFiresEachTimerSetOnceInIdOrder) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("timers\ntimers\n"), log);
  host.SetTimer(2, 100);
  host.SetTimer(1, 100);
  RecordingClient client;
  client.host = &host;
  host.Run(client);
  std::erase(client.log, "idle");
  // Timer 1 kills timer 2 and sets timer 0, which fires from the next event on.
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "timer 1", "timer 0", "timer 1"}));
}

TEST(HeadlessHostTest, CursorImageIsKeptBesideItsFallbackShape) {
  std::ostringstream log;
  HeadlessHost host(HeadlessOptions{}, log);
  // While an image is set, the fallback shape is still reported as the cursor; a plain SetCursor
  // then clears the image id to 0.
  host.SetCursorImage({170, 32, 32, std::vector<uint32_t>(32 * 32, 0xFF000000u), {15, 15}}, CursorShape::Hand);
  EXPECT_EQ(host.CursorImageId(), 170);
  EXPECT_EQ(host.Cursor(), CursorShape::Hand);
  host.SetCursor(CursorShape::Arrow);
  EXPECT_EQ(host.CursorImageId(), 0);
  EXPECT_EQ(host.Cursor(), CursorShape::Arrow);
}

TEST(HeadlessHostTest, FrameWithoutADeviceWritesNothingAndFailsTheRun) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kelpa_headless_no_device.bmp";
  // Removing the file first stops a file left by an earlier run from passing the existence check.
  std::filesystem::remove(path);
  std::ostringstream log;
  HeadlessHost host(WithEvents("frame " + path.string() + "\n"), log);
  RecordingClient client;
  // No device was created, so the frame event writes nothing, logs the path and makes Run return
  // 1.
  EXPECT_EQ(host.Run(client), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.str(), "frame: cannot write " + path.string() + "\n");
}

// A resize event gives both the area and the host surface the new size, calls OnSize and then
// repaints.
TEST(HeadlessHostTest, ResizeChangesTheAreaThenPaints) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("resize 320 200\n"), log);
  RecordingClient client;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "size", "paint"}));
  EXPECT_EQ(host.RenderAreaSize(), (Size{320, 200}));
  EXPECT_EQ(host.Surface()->PixelSize(), (Size{320, 200}));
}

// A vetoed close is only logged by the client, and later events still arrive. An allowed close
// ends Run with 0 at once and leaves the key event unread.
TEST(HeadlessHostTest, VetoedCloseKeepsRunning) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("close\nkey down 65\nclose\nkey down 66\n"), log);
  RecordingClient client;
  client.allowClose = false;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "close?", "down 65", "close?", "down 66"}));
  client.allowClose = true;
  HeadlessHost closing(WithEvents("close\nkey down 65\n"), log);
  RecordingClient second;
  EXPECT_EQ(closing.Run(second), 0);
  EXPECT_EQ(closing.EventsLeft(), 1u);
}

TEST(HeadlessHostTest, BackgroundWorkKeepsTheRunForItsPosts) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  RecordingClient client;
  std::vector<int> delivered;
  // Begin comes before the worker starts, so Run cannot find no background work and end before the
  // posts. The posted tasks run in post order, and the run lasts until EndBackgroundWork.
  host.BeginBackgroundWork();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) host.Post([&delivered, i] { delivered.push_back(i); });
    host.EndBackgroundWork();
  });
  host.Run(client);
  worker.join();
  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2}));
}

TEST(HeadlessHostTest, WaitForWorkRunsPostsFromAWorkerAndReturnsWithoutWork) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  // With no background work begun, WaitForWork returns at once instead of blocking.
  host.WaitForWork();  // no background work: nothing to wait for
  std::atomic<bool> ran = false;
  host.BeginBackgroundWork();
  // The posted task runs inside a WaitForWork call on this thread, so the loop keeps calling it
  // until the task has run.
  std::thread worker([&] { host.Post([&ran] { ran = true; }); });
  while (!ran) host.WaitForWork();
  worker.join();
  // Ended only after join, so the worker's post falls within the open background work.
  host.EndBackgroundWork();
  EXPECT_TRUE(ran);
}

// While the progress dialog is open and background work waits, the dialog takes the "cancel"
// event. The key event is not taken and stays queued for Run. With no dialog open, a cancel event
// is logged as an error and Run returns 1.
TEST(HeadlessHostTest, CancelEventGoesToTheOpenProgressDialogEvenWhileItWaits) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("cancel\nkey down 65\n"), log);
  {
    const std::unique_ptr<ProgressDialog> progress = host.Dialogs().OpenProgress("Rendering...");
    host.BeginBackgroundWork();
    host.WaitForWork();
    host.EndBackgroundWork();
    EXPECT_TRUE(progress->CancelRequested());
    // Other input waits for the program's own loop.
    host.WaitForWork();
    EXPECT_EQ(host.EventsLeft(), 1u);
  }
  HeadlessHost idle(WithEvents("cancel\n"), log);
  RecordingClient client;
  EXPECT_EQ(idle.Run(client), 1);
  EXPECT_NE(log.str().find("cancel: no progress dialog is open"), std::string::npos);
}

// SetTitle logs only when the new title differs from the previous one.
TEST(HeadlessHostTest, TitleIsLoggedOnlyWhenItChanges) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  host.SetTitle("Kelpa");
  host.SetTitle("Kelpa");
  host.SetTitle("Kelpa - 12 triangles");
  EXPECT_EQ(log.str(), "title: Kelpa\ntitle: Kelpa - 12 triangles\n");
}

// Before UseOffscreenGl the host still hands out a device. Once it succeeds, a GL back buffer that
// was cleared must read back the clear colour. Without an EGL context the test is skipped rather
// than failed.
TEST(HeadlessHostTest, DeviceIsTheGlDeviceOnTheOffscreenContextOrTheNullDevice) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  const PresentParameters params{64, 32};
  Result<RefPtr<Device>> fallback = host.CreateDevice(params);
  ASSERT_TRUE(fallback) << fallback.reason();
  if (const ::Status offscreen = host.UseOffscreenGl(); !offscreen)
    GTEST_SKIP() << "no EGL context: " << offscreen.reason();
  EXPECT_FALSE(host.Surface()->RendererName().empty());
  Result<RefPtr<Device>> gl = host.CreateDevice(params);
  ASSERT_TRUE(gl) << gl.reason();
  gl.value()->Clear(0, nullptr, ClearFlag::Target, 0xFF204060u, 1.0f, 0);
  RefPtr<platform::Surface> back;
  ASSERT_EQ(gl.value()->GetBackBuffer(0, BackBufferType::Mono, back.Put()), Status::Ok);
  SurfaceDesc desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 32u);
  LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), Status::Ok);
  uint32_t pixel = 0;
  // Reads the bottom-right texel, at row 31 and column 63 with 4 bytes each, and compares only the
  // low 24 bits so the alpha byte does not matter.
  std::memcpy(&pixel, static_cast<const char*>(locked.bits) + 31 * locked.pitch + 63 * 4, 4);
  back->UnlockRect();
  EXPECT_EQ(pixel & 0xFFFFFFu, 0x204060u);
}

// Answers are taken in order when they fit the buttons; once the queue is empty, an Ok-only box
// still returns Ok. The newline in the first message is logged as a backslash and an n, keeping
// one line per dialog.
TEST(HeadlessDialogsTest, MessageBoxesTakeFittingAnswersInOrder) {
  std::ostringstream log;
  HeadlessDialogs dialogs(WithAnswers("yes\ncancel\nok\n").answers, log, ThrowUnanswered);
  EXPECT_EQ(dialogs.ShowMessage("Save?\nReally", "Kelpa", MessageButtons::YesNoCancel, MessageIcon::Question),
            DialogAnswer::Yes);
  EXPECT_EQ(dialogs.ShowMessage("Go on?", "Kelpa", MessageButtons::OkCancel, MessageIcon::None), DialogAnswer::Cancel);
  EXPECT_EQ(dialogs.ShowMessage("Done", "Kelpa", MessageButtons::Ok, MessageIcon::Information), DialogAnswer::Ok);
  EXPECT_EQ(dialogs.ShowMessage("Done again", "Kelpa", MessageButtons::Ok, MessageIcon::Information), DialogAnswer::Ok);
  EXPECT_EQ(log.str(), "dialog: Save?\\nReally\ndialog: Go on?\ndialog: Done\ndialog: Done again\n");
  EXPECT_EQ(dialogs.AnswersLeft(), 0u);
}

// An empty queue, an answer for another kind of dialog and a button the box lacks each go to the
// handler with the reason shown. Here the handler's throw propagates out of ShowMessage.
TEST(HeadlessDialogsTest, MissingOrMismatchedAnswerEndsTheRun) {
  const struct {
    const char* answers;
    const char* reason;
  } cases[] = {
      {"", "no answer left for dialog: Save?"},
      {"file /tmp/x", "answer 'file' does not fit dialog: Save?"},
      {"ok", "answer 'ok' does not fit dialog: Save?"},
  };
  for (const auto& c : cases) {
    std::ostringstream log;
    HeadlessDialogs dialogs(WithAnswers(c.answers).answers, log, ThrowUnanswered);
    try {
      dialogs.ShowMessage("Save?", "", MessageButtons::YesNo, MessageIcon::Question);
      ADD_FAILURE() << "answered with " << c.answers;
    } catch (const Unanswered& e) {
      EXPECT_EQ(e.reason, c.reason);
    }
  }
}

// Without a handler, the dialogs end the process with status 3 and write the reason to stderr. The
// expected text is a regular expression, so the question mark is escaped.
TEST(HeadlessDialogsDeathTest, DefaultHandlerExitsWithStatusThree) {
  std::ostringstream log;
  HeadlessDialogs dialogs({}, std::cerr);
  EXPECT_EXIT(dialogs.ShowMessage("Save?", "", MessageButtons::YesNo, MessageIcon::Question),
              ::testing::ExitedWithCode(3), "no answer left for dialog: Save\\?");
}

// A file answer gets the request's default extension, and cancel gives no path. An ok to the
// colour dialog keeps the starting colour, and entered text is cut to kMaxEnteredText characters.
// The save dialog's log line shows its filter.
TEST(HeadlessDialogsTest, FileColourAndTextDialogs) {
  std::ostringstream log;
  HeadlessDialogs dialogs(
      WithAnswers("file out/scene\ncancel\ncolour 10,20,30\nok\ntext hello world\ntext " + std::string(300, 'x') + "\n")
          .answers,
      log, ThrowUnanswered);
  FileDialogRequest save;
  save.save = true;
  save.filter = "Kelpa Files (*.klp)|*.klp||";
  save.defaultExtension = "klp";
  EXPECT_EQ(dialogs.ChooseFile(save), "out/scene.klp");
  EXPECT_EQ(dialogs.ChooseFile({}), std::nullopt);
  EXPECT_EQ(dialogs.ChooseColour({1, 2, 3}), (RgbColour{10, 20, 30}));
  EXPECT_EQ(dialogs.ChooseColour({1, 2, 3}), (RgbColour{1, 2, 3}));
  EXPECT_EQ(dialogs.EnterText("Edit text", ""), "hello world");
  EXPECT_EQ(dialogs.EnterText("Edit text", ""), std::string(kMaxEnteredText, 'x'));
  EXPECT_EQ(log.str(),
            "dialog: Save As (Kelpa Files (*.klp)|*.klp||)\ndialog: Open\ndialog: Color 1,2,3\n"
            "dialog: Color 1,2,3\ndialog: Edit text\ndialog: Edit text\n");
}

TEST(HeadlessDialogsTest, FormsTakeTextForTheirBoxesInOrderPastStaticLines) {
  const auto makeForm = [] {
    return FormRequest{"Form",
                       {{"", "A", FormField::Kind::Integer, 5, 1, 10},
                        {"", "or", FormField::Kind::Static},
                        {"", "B", FormField::Kind::Integer, 2, 1, 9}}};
  };
  std::ostringstream log;
  // In the second form, "7, 30" puts 30 in B, outside 1 to 9, so the message is logged and the
  // form stays up for "7 3". The third takes "8" for A alone, and B keeps 3. Cancel returns false
  // and changes nothing, and the fifth call finds no answer and throws. The static line takes no
  // value from the text.
  HeadlessDialogs dialogs(WithAnswers("ok\ntext 7, 30\ntext 7 3\ntext 8\ncancel\n").answers, log, ThrowUnanswered);
  FormRequest form = makeForm();
  const auto values = [&form] { return std::pair{form.fields[0].value, form.fields[2].value}; };
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_EQ(values(), (std::pair{5.0, 2.0}));
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_EQ(values(), (std::pair{7.0, 3.0}));
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_EQ(values(), (std::pair{8.0, 3.0})) << "fewer values keep the rest";
  EXPECT_FALSE(dialogs.EditForm(form));
  EXPECT_EQ(values(), (std::pair{8.0, 3.0}));
  EXPECT_EQ(log.str(),
            "dialog: Form: A=5; or; B=2\ndialog: Form: A=5; or; B=2\n"
            "dialog: Please enter an integer between 1 and 9.\ndialog: Form: A=7; or; B=3\n"
            "dialog: Form: A=8; or; B=3\n");
  EXPECT_THROW(dialogs.EditForm(form), Unanswered);
  // A static line is no field an answer can name.
  HeadlessDialogs strict(WithAnswers("fields or=1").answers, log, ThrowUnanswered);
  FormRequest untouched = makeForm();
  EXPECT_THROW(strict.EditForm(untouched), Unanswered);
  EXPECT_EQ(untouched.fields[0].value, 5);
}

TEST(HeadlessDialogsTest, PlaybackControlLoggedWhenItAppears) {
  std::ostringstream log;
  HeadlessDialogs dialogs({}, log, ThrowUnanswered);
  // Only a change from hidden to shown is logged, so a repeated show or a hide adds nothing.
  dialogs.ShowPlaybackControl(true, {});
  dialogs.ShowPlaybackControl(true, {});
  dialogs.ShowPlaybackControl(false, {});
  dialogs.ShowPlaybackControl(true, {});
  EXPECT_EQ(log.str(), "dialog: Playback Control\ndialog: Playback Control\n");
}

// Fields are named by their full label. A value a field refuses, such as 2 for a check box, logs
// the message, and the same call takes the next answer. Ok and cancel both leave the values as
// they were, so the unchanged form is logged three times.
TEST(HeadlessDialogsTest, FormsTakeOkCancelOrFieldsAndStayUpUntilInRange) {
  const auto makeForm = [] {
    return FormRequest{"Render Options",
                       {{"Scene", "Rebuild Scene from Scratch", FormField::Kind::Check, 1, 0, 1},
                        {"Camera", "Lens Size (Larger => More Blur)", FormField::Kind::Number, 0.01, 0, 1e6},
                        {"Anti-Aliasing", "Max # Samples", FormField::Kind::Integer, 64, 0, 100000}}};
  };
  std::ostringstream log;
  HeadlessDialogs dialogs(WithAnswers("ok\ncancel\nfields Max # Samples=4; Lens Size (Larger => More Blur)=0.5\n"
                                      "fields Rebuild Scene from Scratch=2\nfields Rebuild Scene from Scratch=0\n")
                              .answers,
                          log, ThrowUnanswered);
  FormRequest form = makeForm();
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_FALSE(dialogs.EditForm(form));
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_EQ(form.fields[0].value, 1);
  EXPECT_EQ(form.fields[1].value, 0.5);
  EXPECT_EQ(form.fields[2].value, 4);
  // A refused value keeps the form up for the next answer.
  EXPECT_TRUE(dialogs.EditForm(form));
  EXPECT_EQ(form.fields[0].value, 0);
  const std::string shown =
      "dialog: Render Options: Rebuild Scene from Scratch=1; Lens Size (Larger => More Blur)=0.01; Max # Samples=64\n";
  const std::string changed =
      "dialog: Render Options: Rebuild Scene from Scratch=1; Lens Size (Larger => More Blur)=0.5; Max # Samples=4\n";
  EXPECT_EQ(log.str(), shown + shown + shown + changed + "dialog: Please enter 0 or 1.\n");
  // Text types check boxes and numbers alike, in order.
  HeadlessDialogs typing(WithAnswers("text 0 2.5 12").answers, log, ThrowUnanswered);
  FormRequest typed = makeForm();
  EXPECT_TRUE(typing.EditForm(typed));
  EXPECT_EQ(typed.fields[0].value, 0);
  EXPECT_EQ(typed.fields[1].value, 2.5);
  EXPECT_EQ(typed.fields[2].value, 12);
  // A field the form does not have, or an answer of another kind, does not fit.
  for (const char* answer : {"fields Max # Samples=4; Adaptive AA=1", "yes"}) {
    HeadlessDialogs strict(WithAnswers(answer).answers, log, ThrowUnanswered);
    FormRequest untouched = makeForm();
    EXPECT_THROW(strict.EditForm(untouched), Unanswered) << answer;
    EXPECT_EQ(untouched.fields[2].value, 64) << answer;
  }
}

// Each status text is logged as it is set. "cancel at Progress: 50" requests a cancel at the first
// status that matches it and leaves 48/100 alone.
TEST(HeadlessDialogsTest, ProgressLogsItsTextsAndCancelsAtTheAnsweredOne) {
  std::ostringstream log;
  HeadlessDialogs dialogs(WithAnswers("cancel at Progress: 50\ncancel\n").answers, log, ThrowUnanswered);
  {
    const std::unique_ptr<ProgressDialog> progress = dialogs.OpenProgress("Rendering...");
    EXPECT_TRUE(dialogs.ProgressOpen());
    progress->SetStatus("Progress: 48/100");
    EXPECT_FALSE(progress->CancelRequested());
    progress->SetStatus("Progress: 50/100");
    EXPECT_TRUE(progress->CancelRequested());
  }
  EXPECT_FALSE(dialogs.ProgressOpen());
  // With no dialog open, pressing Cancel reports false.
  EXPECT_FALSE(dialogs.PressProgressCancel());
  // A plain "cancel" is left for the dialog it belongs to; a disabled Cancel cannot be pressed.
  const std::unique_ptr<ProgressDialog> locked = dialogs.OpenProgress("Rendering...");
  // Opening a dialog does not take the plain "cancel" from the queue.
  EXPECT_EQ(dialogs.AnswersLeft(), 1u);
  locked->EnableCancel(false);
  locked->EnableClose(false);
  // The press is taken and returns true, but with Cancel and Close disabled no cancel is
  // requested.
  EXPECT_TRUE(dialogs.PressProgressCancel());
  EXPECT_FALSE(locked->CancelRequested());
  EXPECT_EQ(log.str(),
            "dialog: Rendering...\ndialog: Progress: 48/100\ndialog: Progress: 50/100\ndialog: Rendering...\n");
}

}  // namespace
}  // namespace platform::headless
