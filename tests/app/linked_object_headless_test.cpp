// End-to-end: a lathe whose material name names another lathe is exported, shown and painted with that
// lathe's maps.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/png_writer.h"
#include "tests/app/kelpa_frames.h"

namespace {

class LinkedObjectHeadlessTest : public FramesFixture {
 protected:
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Clay, then Pot naming `material` as its material; Pot stays selected.
  static std::string ClayAndPot(const std::string& material, const std::string& afterClay = "",
                                const std::string& beforeNaming = "") {
    return std::string(kLatheEvents) +
           "command !?ScratchCurve:Drawing:CleanUp\ncommand !?SelectedObject:SetName:Clay\n" + afterClay +
           kLatheEvents + "command !?ScratchCurve:Drawing:CleanUp\ncommand !?SelectedObject:SetName:Pot\n" +
           beforeNaming + "command !?SelectedObject:SetMaterialName:" + material + "\n";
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
    const std::string events = ClayAndPot(material, "menu 32803\n", "command !?SelectedObject:SetTexture:3,0\n") +
                               "frame " + (folder_ / "frame.bmp").string() + "\nclose\n";
    const Result result = Run("--headless --size 1024x768 --events '" + Write("events.txt", events) + "' --answers '" +
                              Write("answers.txt", "file " + (folder_ / "red.png").string() + "\nno\n") + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    const ::Result<platform::DecodedImage> frame = platform::LoadImageFile(folder_ / "frame.bmp");
    if (!frame) return -1;
    // The Object Properties panel's Base Colour button.
    int count = 0;
    for (uint32_t y = 86; y < 116; ++y)
      for (uint32_t x = 870; x < 902; ++x) count += (frame.value().image.At(x, y) & 0xFFFFFF) == 0xFF0000;
    return count;
  };
  EXPECT_GT(redOnButton("Clay"), 100);
  EXPECT_EQ(redOnButton(""), 0);
}

// Pot names Clay as its material and is flood-filled with the paint colour (red): the fill goes into Clay's
// Base Colour Map, the one Pot is drawn with, and is saved with the document; Pot's own map stays as it was.
TEST_F(LinkedObjectHeadlessTest, PaintingALatheThatNamesAnotherPaintsTheMapItIsDrawnWith) {
  const Result painted = RunEvents(ClayAndPot("Clay") + "menu 32947\nmenu 32847\nclose\n", "file {dir}/pots.klp\nno\n");
  ASSERT_EQ(painted.status, 0) << painted.errors;
  // Opened again: Clay's map, then Pot's own once it names no material.
  const Result opened = Run("--headless --size 320x240 --events '" +
                            Write("events.txt",
                                  "command !Scene:SelectItem:1\ncommand !PaintBox:File:Save\n"
                                  "command !Scene:SelectItem:2\ncommand !?SelectedObject:SetMaterialName:\n"
                                  "command !PaintBox:File:Save\nclose\n") +
                            "' --answers '" +
                            Write("answers.txt", "file " + (folder_ / "clay.bmp").string() + "\nfile " +
                                                     (folder_ / "pot.bmp").string() + "\nno\n") +
                            "' '" + (folder_ / "pots.klp").string() + "'");
  ASSERT_EQ(opened.status, 0) << opened.errors;
  const platform::Image clay = ReadFrame("clay.bmp"), pot = ReadFrame("pot.bmp");
  const PixelBox whole{0, 0, int(clay.width), int(clay.height)};
  ASSERT_GT(clay.width, 0u);
  EXPECT_EQ(CountColour(clay, 0xFF0000, whole), std::size_t(clay.width) * clay.height);
  EXPECT_EQ(CountColour(pot, 0xFF0000, {0, 0, int(pot.width), int(pot.height)}), 0u);
}

// Clay gets a red image map; Pot, selected, shows in the Base Colour map view the map it is drawn with:
// Clay's when it names Clay as its material, its own otherwise.
TEST_F(LinkedObjectHeadlessTest, TheMapViewShowsTheLinkedLathesMap) {
  const std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
  ASSERT_TRUE(platform::WritePngFile(folder_ / "red.png", platform::PixelView{16, 16, 16, red}).ok());
  auto redInMapView = [&](const std::string& material) {
    // Load Image Map... for Clay; Pot, which starts with the map last loaded, is given another of its own.
    const Result result = RunEvents(ClayAndPot(material, "menu 32803\n", "command !?SelectedObject:SetTexture:3,0\n") +
                                        "command !PaintBox:SetActiveTexture:3\nframe {dir}/frame.bmp\nclose\n",
                                    "file {dir}/red.png\nno\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    // The map view takes the top view's place.
    return CountColour(ReadFrame("frame.bmp"), 0xFF0000, kTopView);
  };
  EXPECT_GT(redInMapView("Clay"), 5000u);
  EXPECT_EQ(redInMapView(""), 0u);
}

// Pot, displaced by the Kelpa Map it is drawn with, takes its shape from hidden Clay's flood-filled map while
// it names Clay as its material: at once when the name is given, flat again at once when the name is
// cleared, when Clay is renamed and when Clay is deleted.
// A lathe, and the same lathe as a quad mesh, follow the Kelpa Map of the object their material names.
TEST_F(LinkedObjectHeadlessTest, AnObjectIsReshapedAtOnceWhenTheKelpaMapItIsDrawnWithChanges) {
  for (const char* convert : {"", "command !Scene:Mesh:Convert\n"}) {
    SCOPED_TRACE(*convert ? "quad mesh" : "lathe");
    const std::string pot = "command !Scene:SelectItem:2\n";
    const std::string events =
        kTypedLathe + "command !?SelectedObject:SetName:Clay\ncommand !PaintBox:SetActiveTexture:4\nmenu 32947\n" +
        "command !?SelectedObject:SetHide:1\n" + kTypedLathe +
        "command !?SelectedObject:SetName:Pot\ncommand !?SelectedObject:SetKelpaDisplacement:0.5\n" + convert +
        "frame {dir}/flat.bmp\n"
        "command !?SelectedObject:SetMaterialName:Clay\nframe {dir}/linked.bmp\n"
        "command !?SelectedObject:SetMaterialName:\nframe {dir}/cleared.bmp\n"
        "command !?SelectedObject:SetMaterialName:Clay\nframe {dir}/relinked.bmp\n"
        "command !Scene:SelectItem:1\ncommand !?SelectedObject:SetName:Mud\n" +
        pot + "frame {dir}/renamed.bmp\n" + "command !Scene:SelectItem:1\ncommand !?SelectedObject:SetName:Clay\n" +
        pot + "frame {dir}/named.bmp\n" + "command !Scene:SelectItem:1\ncommand !Scene:Delete:Selected\n" + pot +
        "frame {dir}/deleted.bmp\nclose\n";
    const Result result = RunEvents(events, "yes\nno\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    const platform::Image flat = ReadFrame("flat.bmp");
    ASSERT_GT(flat.width, 0u);
    EXPECT_GT(CountDiffering(flat, ReadFrame("linked.bmp"), kFrontView), 50u) << "displaced by Clay's map";
    struct Case {
      const char* frame;
      bool displaced;
    };
    for (const Case& c : {Case{"cleared.bmp", false}, Case{"relinked.bmp", true}, Case{"renamed.bmp", false},
                          Case{"named.bmp", true}, Case{"deleted.bmp", false}}) {
      SCOPED_TRACE(c.frame);
      const platform::Image frame = ReadFrame(c.frame);
      EXPECT_EQ(CountDiffering(c.displaced ? ReadFrame("linked.bmp") : flat, frame, kFrontView), 0u);
    }
  }
}

}  // namespace
