// Tests of the raytracer's entry: the options dialog and what it keeps, the baking order, and the failures
// that are reported.
#include "render/raytracer/render_machine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/headless/headless_host.h"
#include "tests/render/raytracer/raytrace_scenes.h"
#include "tests/support/program_fixture.h"

namespace {

// The value every texture starts with, so counting it afterwards tells exactly which texels a run
// left alone.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// Baking looks through no view.
class NoViews : public RaytraceViews {
 public:
  // Both frames are empty, so the gathered scene never gets a camera from a view, and the tests
  // here get their texels only by baking a selected surface.
  std::optional<CameraFrame> PerspectiveFrame() const override { return std::nullopt; }
  std::optional<CameraFrame> CameraViewFrame() const override { return std::nullopt; }
};

class RenderMachineTest : public test_support::ModelTest {
 protected:
  // Ground is a flat mesh with no grid, while Ball is a lathe whose grid surface can be baked;
  // only the ball's pointer is kept, so tests can select it.
  RenderMachineTest() {
    scene.AddObject(MeshItem(Square(0, 3), "Ground"));
    ball = scene.AddObject(Ball(0.5f, {0, 1, 0}, "Ball"));
  }

  // Runs the raytracer on a headless host with these answers; the log keeps the dialogs shown.
  std::optional<int> Raytrace(const std::string& answers, RaytraceCanvas& canvas) {
    // The answers string must parse, since value() throws otherwise, and each answer is consumed
    // by the dialogs in the order they appear.
    platform::headless::HeadlessOptions options;
    options.answers = platform::headless::ParseAnswers(answers, "answers").value();
    // Any reason handed to this callback is thrown as std::runtime_error, so the test stops at
    // that point instead of carrying on.
    platform::headless::HeadlessHost host(std::move(options), log,
                                          [](const std::string& reason) { throw std::runtime_error(reason); });
    // The scope makes the host's dialogs the ones shown for the length of this call only.
    const DialogHostScope dialogs(&host.Dialogs());
    // No value comes back when the options dialog is cancelled; otherwise the progress dialog's
    // result is returned.
    return machine.Raytrace(host, scene, views, canvas);
  }

  // The dialog lines since `from`, progress lines left out.
  std::vector<std::string> Dialogs(size_t from = 0) const {
    std::vector<std::string> lines;
    // `from` is a byte offset into the log: taking log.str().size() before a run makes the lines
    // start at that run's options dialog.
    std::istringstream in(log.str().substr(from));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("dialog: ") && !line.starts_with("dialog: Progress")) lines.push_back(line.substr(8));
    return lines;
  }

  std::ostringstream log;
  std::ostringstream diagnostics;
  // The machine writes its statistics and failure messages to diagnostics, which is kept apart
  // from the dialog log.
  RenderMachine machine{diagnostics};
  NoViews views;
  EditItem* ball = nullptr;
};

TEST_F(RenderMachineTest, BakingFillsTheSelectedObjectsMapInItsOrderAndKeepsTheOptions) {
  scene.SetSelected(ball);
  const auto texture = FilledTexture(32, 32, kUntouched);
  TextureCanvas canvas(*texture);
  EXPECT_EQ(Raytrace("fields Bake Lights to Texture=1; Max # Samples=4\n", canvas), CProgressDlg::kSucceeded);
  // The options dialog line shows the fields as they stood before the answers edited them (64
  // samples, no baking), followed by the progress dialog's texts.
  EXPECT_EQ(Dialogs(),
            (std::vector<std::string>{"Render Options: Focus Blur - focused at FOCUS=0; Rebuild Scene from Scratch=1; "
                                      "Lens Size (Larger => More Blur)=0.01; Adaptive AA=1; Max # Samples=64; Bake "
                                      "Lights to Texture=0; Render from CAMERA to LOOKAT=0",
                                      "Rendering...", "Create Machine..", "Collect Objects..", "Prepare Objects..",
                                      "Quick Render..", "Smooth..", "Finalising..", "Done!"}));
  std::vector<uint32_t> texels(32 * 32);
  ASSERT_TRUE(canvas.Read(texels));
  EXPECT_EQ(std::ranges::count(texels, kUntouched), 0);
  // The side facing the default light is lit; the side turned away keeps the ambient level (at most 0.3 of full).
  const auto [darkest, brightest] = std::ranges::minmax(texels, {}, [](uint32_t texel) { return texel & 0xFF; });
  EXPECT_LT(darkest & 0xFF, 55u);
  EXPECT_GT(brightest & 0xFF, 120u);

  const size_t second = log.str().size();
  // A plain ok accepts the options unchanged, and they still show the values set in the first run,
  // so the machine keeps them between runs.
  EXPECT_EQ(Raytrace("ok\n", canvas), CProgressDlg::kSucceeded);
  EXPECT_NE(Dialogs(second).front().find("Max # Samples=4; Bake Lights to Texture=1"), std::string::npos);
}

TEST_F(RenderMachineTest, BakingWithoutASelectedSurfaceRendersNothingAndOnlyFinishes) {
  const auto texture = FilledTexture(8, 8, kUntouched);
  TextureCanvas canvas(*texture);
  EXPECT_EQ(Raytrace("fields Bake Lights to Texture=1\n", canvas), CProgressDlg::kSucceeded);
  const std::vector<std::string> dialogs = Dialogs();
  // Skipping the options line leaves the run's texts; with no selected grid there is no Quick
  // Render or Smooth, and all 64 texels stay untouched.
  EXPECT_EQ(std::vector(dialogs.begin() + 1, dialogs.end()),
            (std::vector<std::string>{"Rendering...", "Create Machine..", "Collect Objects..", "Prepare Objects..",
                                      "Finalising..", "Done!"}));
  std::vector<uint32_t> texels(64);
  ASSERT_TRUE(canvas.Read(texels));
  EXPECT_EQ(std::ranges::count(texels, kUntouched), 64);
}

TEST_F(RenderMachineTest, CancelledOptionsStartNothingAndAnUnreadableMapIsReported) {
  const auto texture = FilledTexture(8, 8, kUntouched);
  TextureCanvas canvas(*texture);
  EXPECT_EQ(Raytrace("cancel\n", canvas), std::nullopt);
  // Cancelling the options shows that dialog alone and starts no job.
  EXPECT_EQ(Dialogs().size(), 1u);

  // FilledTexture leaves a 16-bit format unfilled, and the canvas cannot read it as 32-bit texels,
  // so the run fails and the failure text is the last dialog.
  const auto narrow = FilledTexture(8, 8, 0, platform::Format::R5G6B5);
  TextureCanvas unreadable(*narrow);
  EXPECT_EQ(Raytrace("ok\n", unreadable), CProgressDlg::kFailed);
  EXPECT_EQ(Dialogs().back(), RenderMachine::kFailed);
}

TEST_F(RenderMachineTest, CancelledRenderIsNoError) {
  scene.SetSelected(ball);
  const auto texture = FilledTexture(512, 512, kUntouched);
  TextureCanvas canvas(*texture);
  // The large map with adaptive AA off keeps the quick render busy long enough for the cancel to
  // land, and a cancel ends as terminated, not failed.
  EXPECT_EQ(Raytrace("fields Bake Lights to Texture=1; Adaptive AA=0\ncancel at Quick Render..\n", canvas),
            CProgressDlg::kTerminated);
  EXPECT_NE(Dialogs().back(), RenderMachine::kFailed);
}

// Reads the texture as it is, but takes no rows back, as a map whose texture cannot be locked for writing.
class ReadOnlyCanvas : public TextureCanvas {
 public:
  using TextureCanvas::TextureCanvas;
  // Read is inherited unchanged, so the test can still check that the texture holds nothing new.
  Status WriteRows(int first, std::span<const uint32_t>) override {
    return Status::Error("row " + std::to_string(first) + " cannot be written");
  }
};

TEST_F(RenderMachineTest, ACanvasThatTakesNoRowsStopsTheRenderAndIsReported) {
  scene.SetSelected(ball);
  const auto texture = FilledTexture(32, 32, kUntouched);
  ReadOnlyCanvas canvas(*texture);
  EXPECT_EQ(Raytrace("fields Bake Lights to Texture=1; Max # Samples=4\n", canvas), CProgressDlg::kFailed);
  EXPECT_EQ(Dialogs().back(), RenderMachine::kFailed);
  // The first refused write stops the render with the row's message, and since no row was
  // accepted, all 1024 texels keep the start value.
  EXPECT_NE(diagnostics.str().find("The render stopped: row "), std::string::npos) << diagnostics.str();
  std::vector<uint32_t> texels(32 * 32);
  ASSERT_TRUE(canvas.Read(texels));
  EXPECT_EQ(std::ranges::count(texels, kUntouched), 32 * 32);
}

}  // namespace
