// End-to-end: a lathe whose material name names another lathe is exported and shown with that lathe's maps.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/png_writer.h"
#include "tests/app/kelpa_run_fixture.h"

namespace {

class LinkedObjectHeadlessTest : public KelpaRunFixture {
 protected:
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static long Count(const std::string& text, const std::string& part) {
    long count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

// "Pot" names "Clay" as its material (or nothing) before Clay exists; Clay then gets an image map of its own.
// The X export writes a material per lathe, each naming the image map it is drawn with.
TEST_F(LinkedObjectHeadlessTest, TheExportNamesTheLinkedLathesImageMapForTheLathe) {
  std::filesystem::copy_file(std::filesystem::path(KELPA_SOURCE_DIR) / "data" / "maps" / "default.jpg",
                             folder_ / "clay.jpg");
  struct Case {
    const char* material;
    long clayMaterials;
  };
  for (const Case& c : {Case{"Clay", 2}, Case{"", 1}, Case{"Nobody", 1}}) {
    SCOPED_TRACE(c.material);
    // Pot comes first: a map chosen for one lathe becomes the one later lathes start with.
    const std::string events = std::string(kLatheEvents) +
                               "command !?ScratchCurve:Drawing:CleanUp\n"
                               "command !?SelectedObject:SetName:Pot\n"
                               "command !?SelectedObject:SetMaterialName:" +
                               c.material + "\n" + kLatheEvents +
                               "command !?ScratchCurve:Drawing:CleanUp\n"
                               "command !?SelectedObject:SetName:Clay\n"
                               "menu 32803\n"  // Load Image Map...
                               "menu 33000\n"  // Export...
                               "close\n";
    const std::string answers =
        "file " + (folder_ / "clay.jpg").string() + "\nfile " + (folder_ / "scene.x").string() + "\nno\n";
    const Result result = Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
                              Write("answers.txt", answers) + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string x = Read("scene.x");
    ASSERT_FALSE(x.empty()) << result.errors;
    EXPECT_EQ(Count(x, "clay.jpg"), c.clayMaterials) << result.errors;
    std::filesystem::remove(folder_ / "scene.x");
  }
}

// Clay gets a red image map; Pot, selected, shows on its Base Colour button the map it is drawn with:
// Clay's when it names Clay as its material, its own white one otherwise.
TEST_F(LinkedObjectHeadlessTest, TheMapButtonShowsTheLinkedLathesMap) {
  const std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
  ASSERT_TRUE(platform::WritePngFile(folder_ / "red.png", platform::PixelView{16, 16, 16, red}).ok());
  auto redOnButton = [&](const std::string& material) {
    const std::string events = std::string(kLatheEvents) +
                               "command !?ScratchCurve:Drawing:CleanUp\n"
                               "command !?SelectedObject:SetName:Clay\n"
                               "menu 32803\n" +  // Load Image Map...
                               kLatheEvents +
                               "command !?ScratchCurve:Drawing:CleanUp\n"
                               "command !?SelectedObject:SetName:Pot\n"
                               "command !?SelectedObject:SetTexture:3,0\n"
                               "command !?SelectedObject:SetMaterialName:" +
                               material + "\nframe " + (folder_ / "frame.bmp").string() + "\nclose\n";
    const Result result = Run("--headless --size 1024x768 --events '" + Write("events.txt", events) + "' --answers '" +
                              Write("answers.txt", "file " + (folder_ / "red.png").string() + "\nno\n") + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    const platform::ImageDecodeResult frame = platform::LoadImageFile(folder_ / "frame.bmp");
    if (!frame) return -1;
    // The Object Properties panel's Base Colour button.
    int count = 0;
    for (uint32_t y = 86; y < 116; ++y)
      for (uint32_t x = 870; x < 902; ++x) count += (frame.decoded->image.At(x, y) & 0xFFFFFF) == 0xFF0000;
    return count;
  };
  EXPECT_GT(redOnButton("Clay"), 100);
  EXPECT_EQ(redOnButton(""), 0);
}

}  // namespace
