// Tests of the render job under the progress dialog: the texts in order, the same image from the same seed,
// the kept ray-cast scene, and a cancel that stops quickly, keeps what was written and leaves no lock open.
#include "render/raytracer/render_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>

#include "modelling/raycast/random_mt.h"
#include "platform/host/headless/headless_host.h"
#include "platform/math/matrix.h"
#include "tests/render/raytracer/raytrace_scenes.h"
#include "tests/support/program_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Remembers when a line holding `watched` was written.
class WatchedLog : public std::stringbuf {
 public:
  explicit WatchedLog(std::string watched) : watched_(std::move(watched)) {}
  std::optional<Clock::time_point> seen;

 protected:
  int sync() override {
    if (!seen && str().find(watched_) != std::string::npos) seen = Clock::now();
    return 0;
  }

 private:
  std::string watched_;
};

// The dialog's texts, each run of progress lines as one "Progress" or "Line Samples".
std::vector<std::string> Texts(const std::string& log) {
  std::vector<std::string> texts;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("dialog: ") || line.starts_with("dialog: Render Options")) continue;
    std::string text = line.substr(8);
    if (text.find("Line Samples") != std::string::npos)
      text = "Line Samples";
    else if (text.starts_with("Progress: "))
      text = "Progress";
    if (texts.empty() || texts.back() != text) texts.push_back(text);
  }
  return texts;
}

constexpr uint32_t kUntouched = 0xDEADBEEF;

class RenderJobTest : public ::testing::Test {
 protected:
  // A ground square, a ball above it and a light above them, seen from above and in front.
  static RenderScene Scene(bool withMeshes) {
    RenderScene scene;
    if (withMeshes) {
      scene.meshes.push_back({MeshOf(Square(0, 3)), false});
      scene.meshes.push_back({MeshOf(Sphere({0, 0.8f, 0}, 0.5f, 12, 16)), false});
    }
    scene.light = BoxLight::Place({1, 4, -1}, {0.5f, 0, 0.5f});
    scene.camera = CameraFrame{platform::MatrixLookAtLH({0, 2.5f, -4}, {0, 0.5f, 0}, {0, 1, 0}), 2.07f};
    return scene;
  }

  // Runs a job into `texture` under the progress dialog of a headless host with these answers.
  int Run(platform::MemoryTexture& texture, RenderScene scene, const std::string& answers = "") {
    platform::headless::HeadlessOptions hostOptions;
    hostOptions.answers = platform::headless::ParseAnswers(answers, "answers").value();
    platform::headless::HeadlessHost host(std::move(hostOptions), log);
    TextureCanvas canvas(texture);
    RenderImage image(canvas.Width(), canvas.Height());
    canvas.Read(image.texels);
    RenderJob job(kept, options, std::move(scene), canvas, std::move(image), diagnostics);
    CProgressDlg dialog(host, job, "Rendering...", true);
    return dialog.DoModal();
  }

  static std::vector<uint32_t> Texels(platform::MemoryTexture& texture) {
    TextureCanvas canvas(texture);
    std::vector<uint32_t> texels(static_cast<size_t>(canvas.Width() * canvas.Height()));
    EXPECT_TRUE(canvas.Read(texels));  // also: no lock was left open
    return texels;
  }

  test_support::CoreWiring wiring;
  KeptRenderState kept;
  RenderOptions options{.maxSamples = 4};
  std::ostringstream diagnostics;
  WatchedLog watched{"Termination Initiated.."};
  std::ostream log{&watched};
};

TEST_F(RenderJobTest, TextsComeInOrderAndTheStatisticsFollow) {
  const auto texture = FilledTexture(24, 24, kUntouched);
  EXPECT_EQ(Run(*texture, Scene(true)), CProgressDlg::kSucceeded);
  EXPECT_EQ(Texts(watched.str()), (std::vector<std::string>{"Rendering...", "Create Machine..", "Collect Objects..",
                                                            "Prepare Objects..", "Quick Render..", "Progress",
                                                            "Smooth..", "Line Samples", "Finalising..", "Done!"}));
  for (const char* line : {"added items ... ", "prepare machine ... ", "Prerender ... ", "Render ... ", "finish ... ",
                           "Rays: ", "Tris/Ray: ", "Intersection Tests: ", "Found Intersections: ", "Num Cells: "})
    EXPECT_NE(diagnostics.str().find(line), std::string::npos) << line;
  const std::vector<uint32_t> texels = Texels(*texture);
  EXPECT_EQ(std::ranges::count(texels, kUntouched), 0);
  EXPECT_GT(std::set(texels.begin(), texels.end()).size(), 5u);
}

TEST_F(RenderJobTest, SameSeedSameImageAndTheKeptSceneStillShowsWhatWasThere) {
  const auto first = FilledTexture(24, 24, kUntouched), second = FilledTexture(24, 24, kUntouched),
             kept = FilledTexture(24, 24, kUntouched);
  g_randomMT.Seed(7);
  Run(*first, Scene(true));
  g_randomMT.Seed(7);
  Run(*second, Scene(true));
  EXPECT_EQ(Texels(*first), Texels(*second));
  // Without a rebuild the scene of the last run is traced, though the objects are gone since.
  options.rebuildScene = false;
  const std::string before = watched.str();
  g_randomMT.Seed(7);
  EXPECT_EQ(Run(*kept, Scene(false)), CProgressDlg::kSucceeded);
  EXPECT_EQ(Texels(*kept), Texels(*first));
  EXPECT_EQ(watched.str().find("Create Machine..", before.size()), std::string::npos);
}

TEST_F(RenderJobTest, CancelStopsWithinATenthOfASecondAndKeepsWhatWasWritten) {
  options.maxSamples = 64;
  options.adaptiveAntiAliasing = false;
  // Large enough that the quick render is still on its way when the cancel reaches it.
  constexpr int kSize = 1024;
  const auto texture = FilledTexture(kSize, kSize, kUntouched);
  EXPECT_EQ(Run(*texture, Scene(true), "cancel at Progress: 10/100\n"), CProgressDlg::kTerminated);
  ASSERT_TRUE(watched.seen);
  EXPECT_LT(Clock::now() - *watched.seen, std::chrono::milliseconds(100));
  EXPECT_EQ(watched.str().find("Finalising.."), std::string::npos);
  const std::vector<uint32_t> texels = Texels(*texture);
  EXPECT_NE(texels.front(), kUntouched);
  EXPECT_EQ(std::count(texels.end() - kSize, texels.end(), kUntouched), kSize);
}

TEST_F(RenderJobTest, ACameraThatCannotBePlacedFailsTheJobAndWritesNothing) {
  RenderScene scene = Scene(true);
  scene.camera->view = platform::Matrix{{}};  // no inverse
  const auto texture = FilledTexture(24, 24, kUntouched);
  EXPECT_EQ(Run(*texture, std::move(scene)), CProgressDlg::kFailed);
  EXPECT_NE(diagnostics.str().find("Nothing was rendered: the camera's view matrix has no inverse\n"),
            std::string::npos)
      << diagnostics.str();
  const std::vector<uint32_t> texels = Texels(*texture);
  EXPECT_EQ(std::ranges::count(texels, kUntouched), static_cast<std::ptrdiff_t>(texels.size()));
}

}  // namespace
