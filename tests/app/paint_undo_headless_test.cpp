// End-to-end undo of painting through the real program: what a document saved after an Undo holds, which
// objects an undone Kelpa Map reshapes, and drags that paint nothing.
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/paint_run_fixture.h"

namespace {

// The map kinds a lathe is painted on, with "!PaintBox:File:Save" after making each active.
constexpr int kPaintedKinds[] = {3, 4, 5};

class PaintUndoHeadlessTest : public PaintRunFixture {
 protected:
  // Opens the document and saves lathe 1's Base Colour, Kelpa and Bump Maps as "<prefix>_k<kind>.bmp".
  std::vector<std::vector<char>> MapsOf(const std::string& document, const std::string& prefix) {
    std::string events = "command !Scene:SelectItem:1\n", answers;
    for (const int kind : kPaintedKinds) {
      events += "command !PaintBox:SetActiveTexture:" + std::to_string(kind) + "\ncommand !PaintBox:File:Save\n";
      answers += "file " + File(prefix + "_k" + std::to_string(kind) + ".bmp") + "\n";
    }
    const Result opened = RunEvents(events, answers, "'" + File(document) + "'");
    EXPECT_EQ(opened.status, 0) << opened.errors;
    std::vector<std::vector<char>> maps;
    for (const int kind : kPaintedKinds) maps.push_back(Bytes(prefix + "_k" + std::to_string(kind) + ".bmp"));
    return maps;
  }
};

// Each action on lathe 1 (its Base Colour already painted and saved as base.klp) is saved, undone and
// saved again: the document saved after the Undo opens to the maps of base.klp.
TEST_F(PaintUndoHeadlessTest, ASaveAfterUndoHoldsTheMapsAsTheyWereBeforeTheAction) {
  struct Case {
    const char* name;
    int kind;
    std::string action;
  };
  const std::string smooth =
      "command !PaintBox:START:Smooth\ncommand !PaintBox:Smooth:0.5,0.2\n"
      "command !PaintBox:Smooth:0.5,0.5\ncommand !PaintBox:Smooth:0.5,0.8\n"
      "command !PaintBox:END:Smooth\n";
  const Case cases[] = {
      {"stroke over the map", 3, DragEvents({{{120, 200}, {280, 120}}})},
      {"stroke from beside the map onto it", 3, DragEvents({{{10, 250}, {200, 250}}})},
      {"stroke over the lathe", 3, DragEvents(kOverLathe)},
      {"smooth stroke", 3, smooth},
      {"flood fill of the Kelpa Map", 4, "command !PaintBox:SetActiveTexture:4\nmenu 32947\n"},
      {"normal map into the Bump Map", 5, "command !PaintBox:SetActiveTexture:5\ncommand !PaintBox:Fill:Normals\n"},
      {"curvature map", 3, "command !PaintBox:Fill:Curvature\n"},
      {"distance to the child", 4, "command !PaintBox:SetActiveTexture:4\ncommand !PaintBox:Children:Add\n"},
      {"shadow of the child", 3, "command !PaintBox:Children:Shadow\n"},
      {"distance into the parent", 4, "command !Scene:SelectItem:2\ncommand !PaintBox:ApplyToParent:Add\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run =
        RunEvents(kMakeLathe + kMakeChildLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) +
                      kSaveDocument + c.action + kSaveDocument + kUndo + kSaveDocument,
                  "file " + File("base.klp") + "\nfile " + File("action.klp") + "\nfile " + File("undone.klp") + "\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::vector<char>> before = MapsOf("base.klp", "base");
    // The action changed the map of its kind: the save after it wrote that map anew.
    const size_t changed = static_cast<size_t>(c.kind - kPaintedKinds[0]);
    ASSERT_TRUE(std::filesystem::exists(folder_ / "action_i1.BMP")) << run.errors;
    EXPECT_TRUE(Bytes("action_i1.BMP") != before[changed]);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "action_i2.BMP"));
    const std::vector<std::vector<char>> after = MapsOf("undone.klp", "undone");
    for (size_t k = 0; k < std::size(kPaintedKinds); ++k)
      EXPECT_TRUE(after[k] == before[k]) << "map kind " << kPaintedKinds[k];
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
}

// A stroke over the lathe, then a step on the lathe itself that is taken back (once saved in between): the
// document saved last names the painted map's file, not the copy's working name, and opens to the painting.
TEST_F(PaintUndoHeadlessTest, UndoingAnotherStepAfterAStrokeKeepsThePaintedMapInTheDocument) {
  struct Case {
    const char* name;
    std::string before, after, answers;
  };
  const std::string symmetrical = "key down 77\nkey up 77\n";
  const std::string move = "key down 84\nkey up 84\n" + DragEvents({{{150, 450}, {190, 450}}});
  const std::string image = (std::filesystem::path(KELPA_BINARY_DIR) / "app" / "maps" / "sketch.bmp").string();
  const Case cases[] = {
      {"make symmetrical, undone", "", symmetrical + kUndo, ""},
      {"move, undone", "", move + kUndo, ""},
      {"loaded image map; make symmetrical, undone, made again", "menu 32803\n", symmetrical + kUndo + symmetrical,
       "file " + image + "\n"},
      {"saved, then make symmetrical undone", "", kSaveDocument + symmetrical + kUndo,
       "file " + File("first.klp") + "\n"},
      {"make symmetrical, saved, undone", "", symmetrical + kSaveDocument + kUndo, "file " + File("first.klp") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run = RunEvents(kMakeLathe + c.before + kPaintBrush + DragEvents(kOverLathe) + c.after + kSaveDocument,
                                 c.answers + "file " + File("doc.klp") + "\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<char> document = Bytes("doc.klp");
    ASSERT_FALSE(document.empty()) << run.errors;
    EXPECT_EQ(std::string(document.begin(), document.end()).find("Clone?"), std::string::npos);
    const Result reopened =
        RunEvents("command !Scene:SelectItem:1\n" + kShowBaseColourMap + "command !PaintBox:File:Save\n",
                  "file " + File("reopened.bmp") + "\n", "'" + File("doc.klp") + "'");
    ASSERT_EQ(reopened.status, 0) << reopened.errors;
    EXPECT_GT(RedTexels(folder_ / "reopened.bmp"), 100) << "the stroke is on the reopened lathe";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
}

// Every stroke undone before the document is saved (the first time, or since the map was saved): the map is
// its file again, so the save writes no copy and the document names that file.
TEST_F(PaintUndoHeadlessTest, AMapWhoseStrokesWereAllUndoneIsSavedAsTheFileItCameFrom) {
  const std::string stroke = DragEvents(kOverLathe);
  const Result run =
      RunEvents(kMakeLathe + kPaintBrush + stroke + kUndo + kSaveDocument + stroke + kSaveDocument + stroke + stroke +
                    kUndo + kUndo + kSaveDocument,
                "file " + File("undone.klp") + "\nfile " + File("painted.klp") + "\nfile " + File("again.klp") + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  auto text = [&](const std::string& name) {
    const std::vector<char> bytes = Bytes(name);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_FALSE(std::filesystem::exists(folder_ / "undone_i1.BMP"));
  EXPECT_EQ(text("undone.klp").find("Clone?"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(folder_ / "painted_i1.BMP")) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "again_i1.BMP"));
  EXPECT_NE(text("again.klp").find(File("painted_i1.BMP")), std::string::npos);
  const Result reopened =
      RunEvents("command !Scene:SelectItem:1\n" + kShowBaseColourMap + "command !PaintBox:File:Save\n",
                "file " + File("reopened.bmp") + "\n", "'" + File("again.klp") + "'");
  ASSERT_EQ(reopened.status, 0) << reopened.errors;
  EXPECT_EQ(Bytes("reopened.bmp"), Bytes("painted_i1.BMP"));
}

// Lathe 1's Kelpa Map shapes it; with lathe 2 selected, undoing a flood fill of that map puts lathe 1's
// shape back. (The map starts as a grey fill of its own, so the undone map still counts as painted.)
TEST_F(PaintUndoHeadlessTest, UndoOfAKelpaMapEditReshapesTheObjectThatUsesItWhateverIsSelected) {
  const std::string grey = "command !PaintBox:SetActiveColour:4286611584\n",
                    red = "command !PaintBox:SetActiveColour:4294901760\n";
  const Result run =
      RunEvents(kMakeLathe + kMakeChildLathe + "command !?SelectedObject:SetKelpaDisplacement:0.5\n" +
                    "command !PaintBox:SetActiveTexture:4\n" + grey +
                    "menu 32947\ncommand !Scene:SelectItem:2\nframe " + File("before.bmp") +
                    "\ncommand !Scene:SelectItem:1\n" + red + "menu 32947\ncommand !Scene:SelectItem:2\nframe " +
                    File("filled.bmp") + "\n" + kUndo + "frame " + File("undone.bmp") + "\n",
                "");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(Bytes("before.bmp").empty());
  EXPECT_TRUE(Bytes("filled.bmp") != Bytes("before.bmp")) << "the fill reshaped lathe 1";
  EXPECT_TRUE(Bytes("undone.bmp") == Bytes("before.bmp")) << "the undo put its shape back";
}

// After a stroke and a save, a drag over the perspective view beside the lathe and a click on the grey
// beside the map paint nothing: the next save writes no map, and Undo takes back the stroke.
TEST_F(PaintUndoHeadlessTest, DragsThatLayNoDabLeaveNoUndoStepAndNoNewMap) {
  const Result run = RunEvents(
      kMakeLathe + kPaintBrush + kShowBaseColourMap + DragEvents(kOverMap) + kSaveDocument +
          DragEvents({{{430, 40}, {470, 280}}}) + DragEvents({{{10, 150}}}) + kSaveDocument + kUndo + kSaveDocument,
      "file " + File("stroked.klp") + "\nfile " + File("missed.klp") + "\nfile " + File("undone.klp") + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_GT(RedTexels(folder_ / "stroked_i1.BMP"), 100);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missed_i1.BMP"));
  ASSERT_TRUE(std::filesystem::exists(folder_ / "undone_i1.BMP")) << run.errors;
  EXPECT_EQ(RedTexels(folder_ / "undone_i1.BMP"), 0);
}

}  // namespace
