// End-to-end: a lathe whose material name names another lathe is exported with that lathe's maps.
#include <filesystem>
#include <fstream>
#include <iterator>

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

}  // namespace
