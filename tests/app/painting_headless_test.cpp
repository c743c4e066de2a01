// End-to-end painting through the real program: a lathe painted by mouse in a 3D view and in a map view,
// saved with its painted map, opened again; undo of a stroke; a full disk.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "tests/app/drag_events.h"
#include "tests/app/kelpa_run_fixture.h"
#include "tests/support/recorded_session.h"

namespace {

// 800 x 600 with the start layout: top view at the top left, perspective at the top right, front at the
// bottom left. Making a map kind active brings its map view in place of the top view.
constexpr const char* kSize = "800x600";

// Across the lathe as the perspective view shows it, and across the middle of the map view.
const Stroke kOverLathe{{{640, 100}, {650, 150}, {660, 200}}};
const Stroke kOverMap{{{100, 100}, {200, 150}, {300, 200}}};

const std::string kMakeLathe = "command !ToolManager:SetTool:tCLathe\n" + DragEvents(kAxis) + DragEvents(kProfile);
const std::string kPaintBrush = "key down 66\nkey up 66\n";
const std::string kShowBaseColourMap = "command !PaintBox:SetActiveTexture:3\n";

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Texels of the image that are clearly the default paint colour, pure red, lit or not (the orange of a
// selected object's curves is not).
int RedTexels(const std::filesystem::path& path) {
  const platform::ImageDecodeResult read = platform::LoadImageFile(path);
  if (!read) return -1;
  return static_cast<int>(
      std::count_if(read.decoded->image.pixels.begin(), read.decoded->image.pixels.end(),
                    [](uint32_t p) { return (p >> 16 & 0xFF) > 120 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40; }));
}

class PaintingHeadlessTest : public KelpaRunFixture {
 protected:
  // Runs the events with the answers; the program's standard error.
  Result RunEvents(const std::string& events, const std::string& answers, const std::string& path = "",
                   const std::string& environment = "") {
    const std::string answerFile = Write("answers.txt", answers + "no\n");
    // The panels are hidden and the view headers show only under the pointer, so the views fill the window.
    const std::string eventFile =
        Write("events.txt", "command !GUIManager:HidePanels:1\nmenu 32917\n" + events + "close\n");
    return Run("--headless --size " + std::string(kSize) + " --answers '" + answerFile + "' --events '" + eventFile +
                   "' " + path,
               environment);
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_F(PaintingHeadlessTest, StrokesInA3DViewAndAMapViewAreSavedWithTheDocumentAndOpenToTheSamePixels) {
  const Result painted =
      RunEvents(kMakeLathe + "command !Scene:Script:Record\n" + kPaintBrush + DragEvents(kOverLathe) +
                    kShowBaseColourMap + DragEvents(kOverMap) + "command !Scene:Script:Stop\nmenu 32847\n",
                "file " + File("record.txt") + "\nfile " + File("painted.klp") + "\n");
  ASSERT_EQ(painted.status, 0) << painted.errors;
  // Each stroke reached the paint box as a block of points.
  const std::vector<char> record = Bytes(folder_ / "record.txt");
  const std::string script = test_support::RecordedSession({record.begin(), record.end()});
  const size_t view3d = script.find("START:Paint"), map = script.find("SetActiveTexture:3");
  ASSERT_NE(view3d, std::string::npos) << script;
  ASSERT_NE(map, std::string::npos) << script;
  EXPECT_NE(script.find("START:Paint", map), std::string::npos) << script;
  EXPECT_LT(view3d, map);
  EXPECT_GT(std::count(script.begin(), script.end(), '\n'), 40) << "points of both strokes";

  ASSERT_TRUE(std::filesystem::exists(folder_ / "painted_i1.BMP")) << painted.errors;
  EXPECT_GT(RedTexels(folder_ / "painted_i1.BMP"), 100);

  // Opened again, the lathe's map is the file: saving it once more writes the same bytes.
  const Result reopened = RunEvents("command !Scene:SelectItem:1\ncommand !PaintBox:File:Save\n",
                                    "file " + File("reopened.bmp") + "\n", "'" + File("painted.klp") + "'");
  ASSERT_EQ(reopened.status, 0) << reopened.errors;
  ASSERT_TRUE(std::filesystem::exists(folder_ / "reopened.bmp")) << reopened.errors;
  EXPECT_EQ(Bytes(folder_ / "reopened.bmp"), Bytes(folder_ / "painted_i1.BMP"));
}

TEST_F(PaintingHeadlessTest, UndoOfAStrokePutsBackTheMapsBytesExactly) {
  const Result run =
      RunEvents(kMakeLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) + "command !PaintBox:File:Save\n" +
                    DragEvents({{{120, 200}, {280, 120}}}) +
                    "command !PaintBox:File:Save\nmenu 57643\ncommand !PaintBox:File:Save\n",
                "file " + File("before.bmp") + "\nfile " + File("stroked.bmp") + "\nfile " + File("undone.bmp") + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(std::filesystem::exists(folder_ / "undone.bmp")) << run.errors;
  EXPECT_NE(Bytes(folder_ / "stroked.bmp"), Bytes(folder_ / "before.bmp"));
  EXPECT_EQ(Bytes(folder_ / "undone.bmp"), Bytes(folder_ / "before.bmp"));
}

TEST_F(PaintingHeadlessTest, AFullDiskKeepsThePreviousMapFileAndDocument) {
  ASSERT_EQ(RunEvents(kMakeLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) + "menu 32847\n",
                      "file " + File("kept.klp") + "\n")
                .status,
            0);
  const std::vector<char> map = Bytes(folder_ / "kept_i1.BMP");
  const std::vector<char> document = Bytes(folder_ / "kept.klp");
  ASSERT_FALSE(map.empty());

  // No file may grow past 8 kB: the map (12 kB) and the document cannot be written whole.
  const Result full =
      RunEvents("command !Scene:SelectItem:1\n" + kPaintBrush + kShowBaseColourMap +
                    DragEvents({{{120, 200}, {280, 120}}}) + "command !PaintBox:File:Save\nmenu 32847\n",
                "file " + File("kept_i1.BMP") + "\nfile " + File("kept.klp") + "\n", "'" + File("kept.klp") + "'",
                "sh -c 'trap \"\" XFSZ; ulimit -f 16; exec \"$0\" \"$@\"'");
  EXPECT_NE(full.errors.find("dialog: The image was not saved"), std::string::npos) << full.errors;
  EXPECT_NE(full.errors.find("dialog: The document was not saved"), std::string::npos) << full.errors;
  EXPECT_EQ(Bytes(folder_ / "kept_i1.BMP"), map);
  EXPECT_EQ(Bytes(folder_ / "kept.klp"), document);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kept_i2.BMP"));
}

TEST_F(PaintingHeadlessTest, AFloodFillFromTheMenuShowsOnTheObjectAtOnce) {
  const Result run =
      RunEvents(kMakeLathe + "frame " + File("before.bmp") + "\nmenu 32947\nframe " + File("after.bmp") + "\n", "");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(RedTexels(folder_ / "before.bmp"), 0);
  EXPECT_GT(RedTexels(folder_ / "after.bmp"), 2000) << "the lathe, lit, in the default paint colour";
}

// A reader written elsewhere reads the painted maps as ours does, 24-bit and 32-bit alike.
TEST_F(PaintingHeadlessTest, ImageMagickReadsThePaintedMaps) {
  // ImageMagick's converter, under its versioned name where another "convert" may come first on the path.
  std::string convert;
  for (const char* candidate : {"convert-im6.q16", "convert"})
    if (convert.empty() && std::system((std::string(candidate) + " -version >/dev/null 2>&1").c_str()) == 0)
      convert = candidate;
  if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
  // A second lathe beside the first and under it: the first's Kelpa Map takes the distance to it in all
  // four bytes, so its alpha is no longer opaque.
  const Stroke besideAxis{{{240, 320}, {240, 450}, {240, 580}}};
  const Stroke besideProfile{{{300, 330}, {340, 440}, {290, 570}}};
  const std::string secondLathe = "command !ToolManager:SetTool:tCLathe\n" + DragEvents(besideAxis) +
                                  DragEvents(besideProfile) +
                                  "command !Scene:SetParent:1\ncommand !Scene:SelectItem:1\n";
  ASSERT_EQ(RunEvents(kMakeLathe + "command !PaintBox:Fill:Normals\ncommand !PaintBox:File:Save\n" + secondLathe +
                          "command !PaintBox:SetActiveTexture:4\ncommand !PaintBox:Children:Add\n"
                          "command !PaintBox:File:Save\n",
                      "file " + File("opaque.bmp") + "\nfile " + File("kelpa.bmp") + "\n")
                .status,
            0);
  EXPECT_EQ(Bytes(folder_ / "opaque.bmp").at(28), 24);
  EXPECT_EQ(Bytes(folder_ / "kelpa.bmp").at(28), 32);
  for (const char* name : {"opaque.bmp", "kelpa.bmp"}) {
    const std::filesystem::path path = folder_ / name;
    const platform::ImageDecodeResult ours = platform::LoadImageFile(path);
    ASSERT_TRUE(ours) << name << ": " << ours.error;
    const std::string text = (folder_ / (std::string(name) + ".rgba")).string();
    ASSERT_EQ(std::system((convert + " '" + path.string() + "' -depth 8 rgba:'" + text + "'").c_str()), 0) << name;
    const std::vector<char> theirs = Bytes(text);
    const platform::Image& image = ours.decoded->image;
    ASSERT_EQ(theirs.size(), image.pixels.size() * 4) << name;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const uint32_t p = image.pixels[i];
      const uint8_t rgba[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
      ASSERT_EQ(std::vector<char>(theirs.begin() + long(i * 4), theirs.begin() + long(i * 4 + 4)),
                std::vector<char>(rgba, rgba + 4))
          << name << " texel " << i;
    }
  }
}

}  // namespace
