// End-to-end painting through the real program: a lathe painted by mouse in a 3D view and in a map view,
// saved with its painted map, opened again; undo of a stroke; a full disk; a painted Kelpa Map reopened.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/png_writer.h"
#include "tests/app/paint_run_fixture.h"
#include "tests/support/recorded_session.h"

namespace {

class PaintingHeadlessTest : public PaintRunFixture {};

TEST_F(PaintingHeadlessTest, StrokesInA3DViewAndAMapViewAreSavedWithTheDocumentAndOpenToTheSamePixels) {
  const Result painted =
      RunEvents(kMakeLathe + "command !Scene:Script:Record\n" + kPaintBrush + DragEvents(kOverLathe) +
                    kShowBaseColourMap + DragEvents(kOverMap) + "command !Scene:Script:Stop\nmenu 32847\n",
                "file " + File("record.txt") + "\nfile " + File("painted.klp") + "\n");
  ASSERT_EQ(painted.status, 0) << painted.errors;
  // Each stroke reached the paint box as a block of points.
  const std::vector<char> record = Bytes("record.txt");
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
  EXPECT_EQ(Bytes("reopened.bmp"), Bytes("painted_i1.BMP"));
}

TEST_F(PaintingHeadlessTest, UndoOfAStrokePutsBackTheMapsBytesExactly) {
  const Result run =
      RunEvents(kMakeLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) + "command !PaintBox:File:Save\n" +
                    DragEvents({{{120, 200}, {280, 120}}}) +
                    "command !PaintBox:File:Save\nmenu 57643\ncommand !PaintBox:File:Save\n",
                "file " + File("before.bmp") + "\nfile " + File("stroked.bmp") + "\nfile " + File("undone.bmp") + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(std::filesystem::exists(folder_ / "undone.bmp")) << run.errors;
  EXPECT_NE(Bytes("stroked.bmp"), Bytes("before.bmp"));
  EXPECT_EQ(Bytes("undone.bmp"), Bytes("before.bmp"));
}

TEST_F(PaintingHeadlessTest, AFullDiskKeepsThePreviousMapFileAndDocument) {
  ASSERT_EQ(RunEvents(kMakeLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) + "menu 32847\n",
                      "file " + File("kept.klp") + "\n")
                .status,
            0);
  const std::vector<char> map = Bytes("kept_i1.BMP");
  const std::vector<char> document = Bytes("kept.klp");
  ASSERT_FALSE(map.empty());

  // No file may grow past 8 kB: the map (12 kB) and the document cannot be written whole.
  const Result full =
      RunEvents("command !Scene:SelectItem:1\n" + kPaintBrush + kShowBaseColourMap +
                    DragEvents({{{120, 200}, {280, 120}}}) + "command !PaintBox:File:Save\nmenu 32847\n",
                "file " + File("kept_i1.BMP") + "\nfile " + File("kept.klp") + "\n", "'" + File("kept.klp") + "'",
                "sh -c 'trap \"\" XFSZ; ulimit -f 16; exec \"$0\" \"$@\"'");
  EXPECT_NE(full.errors.find("dialog: The image was not saved"), std::string::npos) << full.errors;
  EXPECT_NE(full.errors.find("dialog: The document was not saved"), std::string::npos) << full.errors;
  EXPECT_EQ(Bytes("kept_i1.BMP"), map);
  EXPECT_EQ(Bytes("kept.klp"), document);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kept_i2.BMP"));
}

// A stroke on the lathe, then a file that cannot be loaded chosen for its Base Colour, by the Image menu's Open
// or by Load Image Map: the map stays as painted and is saved with the document, and one sentence names the
// file and says why.
TEST_F(PaintingHeadlessTest, AMapFileThatCannotBeLoadedLeavesThePaintedMapAsItWas) {
  Write("trunc.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "cut short");
  Write("img.bmp", "a text, not an image");
  Write("shape.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  std::filesystem::create_directories(folder_ / "folder.jpg");
  struct Case {
    const char* file;
    const char* why;
  };
  const Case cases[] = {{"trunc.jpg", "JPEG"},
                        {"missing.jpg", "No such file"},
                        {"img.bmp", "unrecognised image format"},
                        {"folder.jpg", "directory"},
                        {"shape.obj", "unrecognised image format"}};
  for (const char* load : {"menu 32950\n", "menu 32803\n"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(load) + c.file);
      const Result run = RunEvents(kMakeLathe + kPaintBrush + DragEvents(kOverLathe) + load + kSaveDocument,
                                   "file " + File(c.file) + "\nfile " + File("doc.klp") + "\n");
      ASSERT_EQ(run.status, 0) << run.errors;
      const std::string said = "dialog: The map was not loaded from " + File(c.file) + ": ";
      const size_t at = run.errors.find(said);
      ASSERT_NE(at, std::string::npos) << run.errors;
      const std::string line = run.errors.substr(at, run.errors.find('\n', at) - at);
      EXPECT_NE(line.find(c.why), std::string::npos) << line;
      EXPECT_TRUE(line.ends_with("; the object's Base Colour is unchanged.")) << line;
      EXPECT_EQ(run.errors.find(said, at + 1), std::string::npos) << "said once";
      EXPECT_GT(RedTexels(folder_ / "doc_i1.BMP"), 100) << "the painted map was saved";
      std::filesystem::remove(folder_ / "doc.klp");
      std::filesystem::remove(folder_ / "doc_i1.BMP");
    }
  }
}

// Two lathes painted and saved with their maps in a folder that is then moved: opened from its new place,
// the document finds its maps beside it and saves them under that place. Copied without its maps, it opens
// with one message naming both.
TEST_F(PaintingHeadlessTest, AMovedDocumentFindsItsPaintedMapsBesideItAndNamesTheMissingOnesOnce) {
  std::filesystem::create_directories(folder_ / "first");
  const Result painted =
      RunEvents(kMakeLathe + kMakeChildLathe + kPaintBrush + DragEvents(kOverLathe) + "command !Scene:SelectItem:2\n" +
                    kShowBaseColourMap + DragEvents(kOverMap) + kSaveDocument,
                "file " + File("first/doc.klp") + "\n");
  ASSERT_EQ(painted.status, 0) << painted.errors;
  ASSERT_TRUE(std::filesystem::exists(folder_ / "first" / "doc_i2.BMP")) << painted.errors;
  std::filesystem::rename(folder_ / "first", folder_ / "moved");

  std::string events, answers;
  for (const char* item : {"1", "2"}) {
    events +=
        "command !Scene:SelectItem:" + std::string(item) + "\n" + kShowBaseColourMap + "command !PaintBox:File:Save\n";
    answers += "file " + File(std::string("map") + item + ".bmp") + "\n";
  }
  // Saved before the maps are: saving a map names it by its new file.
  const Result moved = RunEvents(kSaveDocument + events, "file " + File("moved/again.klp") + "\n" + answers,
                                 "'" + File("moved/doc.klp") + "'");
  ASSERT_EQ(moved.status, 0) << moved.errors;
  EXPECT_EQ(moved.errors.find("could not be loaded"), std::string::npos) << moved.errors;
  const std::vector<char> map1 = Bytes("moved/doc_i1.BMP"), map2 = Bytes("moved/doc_i2.BMP");
  EXPECT_TRUE((Bytes("map1.bmp") == map1 && Bytes("map2.bmp") == map2) ||
              (Bytes("map1.bmp") == map2 && Bytes("map2.bmp") == map1))
      << "each lathe shows its painted map";
  const std::vector<char> again = Bytes("moved/again.klp");
  const std::string text(again.begin(), again.end());
  EXPECT_NE(text.find(File("moved/doc_i1.BMP")), std::string::npos) << "saved under the new place";
  EXPECT_EQ(text.find(File("first/")), std::string::npos);

  std::filesystem::create_directories(folder_ / "alone");
  std::filesystem::copy_file(folder_ / "moved" / "again.klp", folder_ / "alone" / "doc.klp");
  std::filesystem::rename(folder_ / "moved", folder_ / "gone");
  const Result alone = RunEvents("", "", "'" + File("alone/doc.klp") + "'");
  ASSERT_EQ(alone.status, 0) << alone.errors;
  const std::string said = "dialog: The maps " + File("moved/doc_i1.BMP") + " and " + File("moved/doc_i2.BMP") +
                           " of " + File("alone/doc.klp") +
                           " could not be loaded, from where the document says or from beside it; default maps "
                           "stand in for them.\n";
  const bool eitherOrder = alone.errors.find(said) != std::string::npos ||
                           alone.errors.find("dialog: The maps " + File("moved/doc_i2.BMP") + " and " +
                                             File("moved/doc_i1.BMP")) != std::string::npos;
  EXPECT_TRUE(eitherOrder) << alone.errors;
  size_t messages = 0;
  for (size_t at = alone.errors.find("could not be loaded"); at != std::string::npos;
       at = alone.errors.find("could not be loaded", at + 1))
    ++messages;
  EXPECT_EQ(messages, 1u) << alone.errors;
}

// A map loaded with Load Image Map becomes the one new lathes start with. A recording that makes two lathes
// and loads a map into the second starts with the maps new lathes take, so played twice in a row it makes
// the same lathes both times: the first keeps the white map.
TEST_F(PaintingHeadlessTest, ARecordingThatLoadsAMapPlaysBackTheSameEveryTime) {
  const std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
  ASSERT_TRUE(platform::WritePngFile(folder_ / "red.png", platform::PixelView{16, 16, 16, red}).ok());
  const Result recorded = RunEvents("command !Scene:Script:Record\n" + kMakeLathe + kMakeChildLathe +
                                        "command !Scene:SelectItem:2\nmenu 32803\ncommand !Scene:Script:Stop\n",
                                    "file " + File("record.txt") + "\nfile " + File("red.png") + "\n");
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
  const std::string play = "menu 32961\n" + kSaveDocument;
  const Result played =
      RunEvents(play + play, "file " + File("record.txt") + "\nfile " + File("first.klp") + "\nfile " +
                                 File("record.txt") + "\nfile " + File("second.klp") + "\n");
  ASSERT_EQ(played.status, 0) << played.errors;
  // The lathes take new default names at each playback; their maps are what must not differ.
  auto redMaps = [&](const std::string& name) {
    const std::vector<char> bytes = Bytes(name);
    const std::string text(bytes.begin(), bytes.end()), red = "red.png";
    size_t count = 0;
    for (size_t at = text.find(red); at != std::string::npos; at = text.find(red, at + 1)) ++count;
    return count;
  };
  ASSERT_FALSE(Bytes("second.klp").empty()) << played.errors;
  EXPECT_EQ(redMaps("first.klp"), 1u) << "only the second lathe's Base Colour";
  EXPECT_EQ(redMaps("second.klp"), 1u) << "played again, the first lathe still starts white";
}

TEST_F(PaintingHeadlessTest, AFloodFillFromTheMenuShowsOnTheObjectAtOnce) {
  const Result run =
      RunEvents(kMakeLathe + "frame " + File("before.bmp") + "\nmenu 32947\nframe " + File("after.bmp") + "\n", "");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(RedTexels(folder_ / "before.bmp"), 0);
  EXPECT_GT(RedTexels(folder_ / "after.bmp"), 2000) << "the lathe, lit, in the default paint colour";
}

// A lathe with a Kelpa displacement has its Kelpa Map flood-filled and is saved; opened again it is drawn
// displaced, as it was, wherever the document lies and whatever it is called: "default" in the path
// makes no map a shipped default.
TEST_F(PaintingHeadlessTest, APaintedKelpaMapShapesTheLatheItWasSavedWithWhereverTheDocumentLies) {
  struct Case {
    const char* document;
  };
  const Case cases[] = {{"plain/pot.klp"}, {"defaults/pot.klp"}, {"plain/default.klp"}, {"my default maps/pot.klp"}};
  auto reopenedFrame = [&](const std::string& document, const std::string& frame) {
    const Result opened = RunEvents("frame " + File(frame) + "\n", "", "'" + File(document) + "'");
    EXPECT_EQ(opened.status, 0) << opened.errors;
    return Bytes(frame);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    std::filesystem::create_directories((folder_ / c.document).parent_path());
    // The unpainted lathe is saved too, with the Kelpa Map view in the layout as for the painted one.
    const Result saved =
        RunEvents(kMakeLathe + "command !?SelectedObject:SetKelpaDisplacement:0.5\n" +
                      "command !PaintBox:SetActiveTexture:4\n" + kSaveDocument + "menu 32947\n" + kSaveDocument,
                  "file " + File("flat.klp") + "\nfile " + File(c.document) + "\n");
    ASSERT_EQ(saved.status, 0) << saved.errors;
    const std::vector<char> flat = reopenedFrame("flat.klp", "flat.bmp");
    const std::vector<char> painted = reopenedFrame(c.document, "painted.bmp");
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(painted != flat) << "the reopened lathe is displaced";
    if (c.document != std::string(cases[0].document)) {
      EXPECT_TRUE(painted == reopenedFrame(cases[0].document, "plain.bmp")) << "as the one saved in plain/";
    }
  }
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
  ASSERT_EQ(RunEvents(kMakeLathe + "command !PaintBox:Fill:Normals\ncommand !PaintBox:File:Save\n" + kMakeChildLathe +
                          "command !PaintBox:SetActiveTexture:4\ncommand !PaintBox:Children:Add\n"
                          "command !PaintBox:File:Save\n",
                      "file " + File("opaque.bmp") + "\nfile " + File("kelpa.bmp") + "\n")
                .status,
            0);
  EXPECT_EQ(Bytes("opaque.bmp").at(28), 24);
  EXPECT_EQ(Bytes("kelpa.bmp").at(28), 32);
  for (const char* name : {"opaque.bmp", "kelpa.bmp"}) {
    const std::filesystem::path path = folder_ / name;
    const ::Result<platform::DecodedImage> ours = platform::LoadImageFile(path);
    ASSERT_TRUE(ours) << name << ": " << ours.reason();
    const std::string text = (folder_ / (std::string(name) + ".rgba")).string();
    ASSERT_EQ(std::system((convert + " '" + path.string() + "' -depth 8 rgba:'" + text + "'").c_str()), 0) << name;
    const std::vector<char> theirs = FileBytes(text);
    const platform::Image& image = ours.value().image;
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
