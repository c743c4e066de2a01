// End-to-end raytracing through the real program: a vase standing on a flat plate, the plate's map baked with
// the vase's shadow on it (and without it once the vase is hidden from raytracing), the vase's own map baked,
// and a render into a map cancelled from an answer.
#include <algorithm>
#include <sstream>
#include <string>

#include "platform/image/image_file.h"
#include "tests/app/kelpa_run_fixture.h"

namespace {

const std::string kHideVase = "command !Scene:SelectItem:1\nmenu 32911\n";
const std::string kBake = "fields Bake Lights to Texture=1; Max # Samples=4\n";

struct Levels {
  long dark = 0;     // at most the ambient of a surface turned half away from the light
  long notGrey = 0;  // texels whose channels differ: not written by the raytracer
  uint32_t lowest = 255, highest = 0;
};

Levels Read(const std::filesystem::path& path) {
  const Result<platform::DecodedImage> read = platform::LoadImageFile(path);
  Levels levels;
  if (!read) {
    levels.notGrey = -1;
    return levels;
  }
  for (const uint32_t p : read.value().image.pixels) {
    const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    levels.dark += g < 60;
    levels.notGrey += r != g || g != b;
    levels.lowest = std::min(levels.lowest, g);
    levels.highest = std::max(levels.highest, g);
  }
  return levels;
}

// The "dialog:" lines alone: the render job writes its timings to the same stream as it goes.
std::string DialogLines(const std::string& errors) {
  std::string dialogs;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("dialog: ")) dialogs += line + "\n";
  return dialogs;
}

class RaytraceHeadlessTest : public KelpaRunFixture {
 protected:
  // Selects item `item`, raytraces its active map with the answered options and saves the map as `saved`.
  Result RaytraceAndSave(const std::string& before, int item, const std::string& options, const std::string& saved) {
    const std::string events = kVaseOnPlate + before + "command !Scene:SelectItem:" + std::to_string(item) +
                               "\ncommand !PaintBox:Raytrace:Default\ncommand !PaintBox:File:Save\nclose\n";
    const std::string answers = options + "file " + (folder_ / saved).string() + "\nno\n";
    return Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
               Write("answers.txt", answers) + "'");
  }
};

TEST_F(RaytraceHeadlessTest, BakedPlateShowsTheVasesShadowAndTheVaseBakesItsOwnMap) {
  const Result shadowed = RaytraceAndSave("", 2, kBake, "shadowed.bmp");
  ASSERT_EQ(shadowed.status, 0) << shadowed.errors;
  for (const char* text : {"dialog: Rendering...\ndialog: Create Machine..\ndialog: Collect Objects..\n"
                           "dialog: Prepare Objects..\ndialog: Quick Render..\n",
                           "dialog: Smooth..\n", "dialog: Finalising..\ndialog: Done!\n"})
    EXPECT_NE(DialogLines(shadowed.errors).find(text), std::string::npos) << text << "\n" << shadowed.errors;
  const Result unshadowed = RaytraceAndSave(kHideVase, 2, kBake, "unshadowed.bmp");
  ASSERT_EQ(unshadowed.status, 0) << unshadowed.errors;
  const Levels with = Read(folder_ / "shadowed.bmp"), without = Read(folder_ / "unshadowed.bmp");
  EXPECT_EQ(with.notGrey, 0);
  EXPECT_EQ(without.notGrey, 0);
  // The plate's underside is dark either way; the vase darkens a good part of its top.
  EXPECT_GT(with.dark, without.dark + 500) << with.dark << " against " << without.dark;

  const Result vase = RaytraceAndSave("", 1, kBake, "vase.bmp");
  ASSERT_EQ(vase.status, 0) << vase.errors;
  const Levels own = Read(folder_ / "vase.bmp");
  EXPECT_EQ(own.notGrey, 0);
  EXPECT_LT(own.lowest, 60u);
  EXPECT_GT(own.highest, 120u);
}

TEST_F(RaytraceHeadlessTest, CancelledRenderKeepsWhatWasWrittenAndReportsNoError) {
  const Result cancelled =
      RaytraceAndSave("", 2, "fields Max # Samples=1000; Adaptive AA=0\ncancel at Smooth..\n", "cancelled.bmp");
  ASSERT_EQ(cancelled.status, 0) << cancelled.errors;
  EXPECT_NE(cancelled.errors.find("dialog: Termination Initiated..\n"), std::string::npos) << cancelled.errors;
  EXPECT_EQ(cancelled.errors.find("Some Error Occured"), std::string::npos);
  EXPECT_EQ(cancelled.errors.find("dialog: Done!"), std::string::npos);
  // The quick render reached every row before the cancel (the render pass takes seconds): the map is grey.
  EXPECT_EQ(Read(folder_ / "cancelled.bmp").notGrey, 0);
}

TEST_F(RaytraceHeadlessTest, EveryNumberBoxReadsASignedNumberAlike) {
  // Both runs bake the vase; the second shows the options the first was given.
  const std::string events = kVaseOnPlate +
                             "command !Scene:SelectItem:1\ncommand !PaintBox:Raytrace:Default\n"
                             "command !PaintBox:Raytrace:Default\nclose\n";
  const Result result = Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
                            Write("answers.txt", "text 0, 1, +5, 1, +8, 1\nok\nno\n") + "'");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors.find("Please enter"), std::string::npos) << result.errors;
  const std::string dialogs = DialogLines(result.errors);
  const size_t second = dialogs.rfind("dialog: Render Options:");
  ASSERT_NE(second, std::string::npos) << dialogs;
  const std::string shown = dialogs.substr(second, dialogs.find('\n', second) - second);
  EXPECT_NE(shown.find("; Lens Size (Larger => More Blur)=5;"), std::string::npos) << shown;
  EXPECT_NE(shown.find("; Max # Samples=8;"), std::string::npos) << shown;
}

}  // namespace
