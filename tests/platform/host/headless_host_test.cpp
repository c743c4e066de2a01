// Tests of the headless host: the loop, synthetic input and queue-answered dialogs.
#include "platform/host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/host/virtual_keys.h"

namespace platform::headless {
namespace {

struct Unanswered {
  std::string reason;
};

// Records what reached it; idles `idleBudget` more passes with true before it rests.
class RecordingClient : public HostClient {
 public:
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
  void OnMouseWheel(int delta, unsigned, Point) override { log.push_back("wheel " + std::to_string(delta)); }
  void OnCommand(int id) override { log.push_back("command " + std::to_string(id)); }
  MenuItemState OnUpdateCommand(int id) override { return {id != 99, false}; }
  void OnCommandLine(const std::string& line) override { log.push_back("line " + line); }
  bool OnCloseRequest() override {
    log.push_back("close?");
    return allowClose;
  }
  void OnSize() override { log.push_back("size"); }
  void OnTimer(int id) override {
    log.push_back("timer " + std::to_string(id));
    if (host && id == 1) host->KillTimer(2);
    if (host && id == 1) host->SetTimer(0, 5);
  }
  void OnPaint() override { log.push_back("paint"); }

  std::vector<std::string> log;
  HeadlessHost* host = nullptr;
  int idleBudget = 0;
  bool allowClose = true;
};

HeadlessOptions WithEvents(const std::string& text) {
  HeadlessOptions options;
  EventsResult events = ParseEvents(text, "events");
  EXPECT_EQ(events.error, "");
  options.events = std::move(events.events);
  return options;
}

HeadlessOptions WithAnswers(const std::string& text) {
  HeadlessOptions options;
  AnswersResult answers = ParseAnswers(text, "answers");
  EXPECT_EQ(answers.error, "");
  options.answers = std::move(answers.answers);
  return options;
}

void ThrowUnanswered(const std::string& reason) { throw Unanswered{reason}; }

TEST(HeadlessHostTest, PaintsFirstThenIdlesUntilRestAndEnds) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  RecordingClient client;
  client.idleBudget = 2;
  EXPECT_EQ(host.Run(client), 0);
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "idle", "idle", "idle"}));
  EXPECT_EQ(host.RenderAreaSize(), (Size{1024, 768}));
}

TEST(HeadlessHostTest, DeliversOneEventPerRestingIdlePass) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 65\nkey up 65\n"), log);
  RecordingClient client;
  client.idleBudget = 1;
  EXPECT_EQ(host.Run(client), 0);
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "idle", "idle", "down 65", "idle", "up 65", "idle"}));
}

TEST(HeadlessHostTest, MouseFlagsFollowButtonsAndModifiers) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 16\nmouse down left 1 2\nmouse move 3 4\nmouse down middle 3 4\n"
                               "mouse up left 3 4\nkey up 16\nmouse move 5 6\nwheel -1 5 6\n"),
                    log);
  RecordingClient client;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "down 16", "press 0 5", "move 5 3,4", "press 2 21",
                                                  "release 0 20", "up 16", "move 16 5,6", "wheel -120"}));
}

TEST(HeadlessHostTest, HeldKeyRepeatsAndAcceleratorsFireOnFreshPressOnly) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("key down 17\nkey down 83\nkey down 83\nkey up 83\nkey up 17\nkey down 83\n"), log);
  host.SetAccelerators({{vk::kA + ('S' - 'A'), true, false, false, 57603}});
  RecordingClient client;
  host.Run(client);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "down 17", "command 57603", "down 83 repeat", "up 83",
                                                  "up 17", "down 83"}));
}

TEST(HeadlessHostTest, DisabledMenuIsNotDeliveredAndFailsTheRun) {
  std::ostringstream log;
  HeadlessHost host(WithEvents("menu 99\nmenu 7\ncommand !Scene:Delete:Selected\n"), log);
  RecordingClient client;
  EXPECT_EQ(host.Run(client), 1);
  std::erase(client.log, "idle");
  EXPECT_EQ(client.log, (std::vector<std::string>{"paint", "command 7", "line !Scene:Delete:Selected"}));
  EXPECT_EQ(log.str(), "menu 99 is disabled\n");
}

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
  host.SetCursorImage({170, 32, 32, std::vector<uint32_t>(32 * 32, 0xFF000000u), {15, 15}}, CursorShape::Hand);
  EXPECT_EQ(host.CursorImageId(), 170);
  EXPECT_EQ(host.Cursor(), CursorShape::Hand);
  host.SetCursor(CursorShape::Arrow);
  EXPECT_EQ(host.CursorImageId(), 0);
  EXPECT_EQ(host.Cursor(), CursorShape::Arrow);
}

TEST(HeadlessHostTest, FrameWithoutADeviceWritesNothingAndFailsTheRun) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kelpa_headless_no_device.bmp";
  std::filesystem::remove(path);
  std::ostringstream log;
  HeadlessHost host(WithEvents("frame " + path.string() + "\n"), log);
  RecordingClient client;
  EXPECT_EQ(host.Run(client), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.str(), "frame: cannot write " + path.string() + "\n");
}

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
  host.BeginBackgroundWork();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) host.Post([&delivered, i] { delivered.push_back(i); });
    host.EndBackgroundWork();
  });
  host.Run(client);
  worker.join();
  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2}));
}

TEST(HeadlessHostTest, TitleIsLoggedOnlyWhenItChanges) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  host.SetTitle("Kelpa");
  host.SetTitle("Kelpa");
  host.SetTitle("Kelpa - 12 triangles");
  EXPECT_EQ(log.str(), "title: Kelpa\ntitle: Kelpa - 12 triangles\n");
}

TEST(HeadlessHostTest, DeviceIsTheGlDeviceOnTheOffscreenContextOrTheNullDevice) {
  std::ostringstream log;
  HeadlessHost host({}, log);
  const PresentParameters params{64, 32};
  DeviceResult fallback = host.CreateDevice(params);
  ASSERT_TRUE(fallback.device) << fallback.error;
  if (const std::optional<std::string> error = host.UseOffscreenGl()) GTEST_SKIP() << "no EGL context: " << *error;
  EXPECT_FALSE(host.Surface()->RendererName().empty());
  DeviceResult gl = host.CreateDevice(params);
  ASSERT_TRUE(gl.device) << gl.error;
  gl.device->Clear(0, nullptr, ClearFlag::Target, 0xFF204060u, 1.0f, 0);
  RefPtr<platform::Surface> back;
  ASSERT_EQ(gl.device->GetBackBuffer(0, BackBufferType::Mono, back.Put()), Status::Ok);
  SurfaceDesc desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 32u);
  LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), Status::Ok);
  uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<const char*>(locked.bits) + 31 * locked.pitch + 63 * 4, 4);
  back->UnlockRect();
  EXPECT_EQ(pixel & 0xFFFFFFu, 0x204060u);
}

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

TEST(HeadlessDialogsDeathTest, DefaultHandlerExitsWithStatusThree) {
  std::ostringstream log;
  HeadlessDialogs dialogs({}, std::cerr);
  EXPECT_EXIT(dialogs.ShowMessage("Save?", "", MessageButtons::YesNo, MessageIcon::Question),
              ::testing::ExitedWithCode(3), "no answer left for dialog: Save\\?");
}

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

TEST(HeadlessDialogsTest, NumberFormsTakeOkTextOrCancelAndStayUpUntilInRange) {
  std::ostringstream log;
  HeadlessDialogs dialogs(WithAnswers("ok\ntext 7, 30\ntext 7 3\ntext 8\ncancel\n").answers, log, ThrowUnanswered);
  const NumberForm form{"Form", {NumberField{"A", 5, 1, 10}, std::string("or"), NumberField{"B", 2, 1, 9}}};
  EXPECT_EQ(dialogs.EditNumbers(form), (std::vector<int64_t>{5, 2}));
  EXPECT_EQ(dialogs.EditNumbers(form), (std::vector<int64_t>{7, 3}));
  EXPECT_EQ(dialogs.EditNumbers(form), (std::vector<int64_t>{8, 2})) << "fewer values keep the rest";
  EXPECT_EQ(dialogs.EditNumbers(form), std::nullopt);
  EXPECT_EQ(log.str(),
            "dialog: Form: A 5; or; B 2\ndialog: Form: A 5; or; B 2\n"
            "dialog: Please enter an integer between 1 and 9.\ndialog: Form: A 5; or; B 2\n"
            "dialog: Form: A 5; or; B 2\n");
  EXPECT_THROW(dialogs.EditNumbers(form), Unanswered);
}

TEST(HeadlessDialogsTest, PlaybackControlLoggedWhenItAppears) {
  std::ostringstream log;
  HeadlessDialogs dialogs({}, log, ThrowUnanswered);
  dialogs.ShowPlaybackControl(true, {});
  dialogs.ShowPlaybackControl(true, {});
  dialogs.ShowPlaybackControl(false, {});
  dialogs.ShowPlaybackControl(true, {});
  EXPECT_EQ(log.str(), "dialog: Playback Control\ndialog: Playback Control\n");
}

}  // namespace
}  // namespace platform::headless
