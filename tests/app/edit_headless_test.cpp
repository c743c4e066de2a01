// End-to-end edits: drags, pastes and deletions undone, curve fits, default names and map names, each
// made through the real program and judged by the document it saves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/document_run_fixture.h"

namespace {

// A ray down the lathe's axis picks its record.
// A ray along the x axis crosses the profile at y = 0.
constexpr const char* kSelectCurve =
    "command !Scene:SetSelectOrigin:10,0,0\n"
    "command !Scene:SelectEditCurve:0,0,0\n";
// Each save opens a dialog that takes the next "file" line of the answers, so the saves in a run
// and the names given to Saves must match in number and order.
constexpr const char* kSave = "command !Scene:File:Save\n";
// The first key is held while the second is pressed and released, and then both are let go in
// reverse order.
constexpr const char* kUndo = "key down 17\nkey down 90\nkey up 90\nkey up 17\n";
// A drag across the top-left view.
constexpr const char* kDrag =
    "mouse move 60 50\nmouse down left 60 50\nmouse move 70 55\nmouse move 85 62\nmouse up left 85 62\n";

// Each name gives one dialog answer, in order: Saves({"a.klp", "b.klp"}) gives "file
// {dir}/a.klp\nfile {dir}/b.klp\n", and OpenAndSaveOnExit puts the run's folder in place of {dir}.
std::string Saves(std::initializer_list<const char*> names) {
  std::string answers;
  for (const char* name : names) answers += std::string("file {dir}/") + name + "\n";
  return answers;
}

// The points of the first curve chunk in a document's items: count, then x, y, z floats.
std::vector<float> FirstCurvePoints(const std::vector<char>& items) {
  constexpr uint32_t kCurveTag = 0x23010001;
  // Every byte offset is tried, not only chunk starts, and the first match is taken; the bound of
  // 20 keeps the count word readable.
  for (size_t at = 0; at + 20 <= items.size(); ++at) {
    uint32_t tag = 0, count = 0;
    std::memcpy(&tag, items.data() + at, 4);
    if (tag != kCurveTag) continue;
    // The count sits 16 bytes after the tag and the points follow at 20, 12 bytes each: a count of
    // 4 needs the bytes up to at + 68 and gives 12 floats.
    std::memcpy(&count, items.data() + at + 16, 4);
    // A count that would run past the items gives an empty result instead of a read beyond them.
    if (at + 20 + size_t{count} * 12 > items.size()) return {};
    std::vector<float> points(size_t{count} * 3);
    std::memcpy(points.data(), items.data() + at + 20, points.size() * 4);
    return points;
  }
  return {};
}

using EditHeadlessTest = DocumentRunFixture;

TEST_F(EditHeadlessTest, DragsUndoneLeaveTheModelAsItWas) {
  const struct {
    const char* name;
    std::string tool;
  } drags[] = {
      {"move", "key down 84\nkey up 84\n"},
      {"rotate", "command !ToolManager:SetTool:tRotate\n"},
      {"scale", "command !ToolManager:SetTool:tScale\n"},
      {"Add Curve", "key down 68\nkey up 68\n"},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    // Each case builds the lathe, saves, picks a tool, drags, saves, undoes and saves again, so
    // the three saves take the three names and the exit save takes exit.klp.
    const Result result =
        OpenAndSaveOnExit("", "exit.klp", kLatheEvents + std::string(kSave) + d.tool + kDrag + kSave + kUndo + kSave,
                          Saves({"before.klp", "dragged.klp", "undone.klp"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_FALSE(ItemBytes("before.klp").empty());
    // If the drag changed nothing, the undo check below would prove nothing.
    EXPECT_NE(ItemBytes("dragged.klp"), ItemBytes("before.klp")) << "the drag changed nothing";
    // A single undo must take back the whole drag, byte for byte.
    EXPECT_EQ(ItemBytes("undone.klp"), ItemBytes("before.klp"));
  }
}

TEST_F(EditHeadlessTest, UndoingAPasteTakesBackOnlyWhatWasPasted) {
  for (const char* paste : {"menu 57637\n", "menu 32889\n"}) {
    SCOPED_TRACE(paste);
    // Each paste item runs after menu 57634 and is followed by a save; menu 57643 then comes
    // before the last save, and the name of the test makes it the undo.
    const Result result = OpenAndSaveOnExit(
        "", "exit.klp", kLatheEvents + std::string(kSave) + "menu 57634\n" + paste + kSave + "menu 57643\n" + kSave,
        Saves({"before.klp", "pasted.klp", "undone.klp"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    // The paste adds a second lathe beside the first.
    EXPECT_EQ(ItemTags("pasted.klp"), (std::vector<uint32_t>{kLathe, kLathe}));
    // The undo must leave exactly the original lathe, with nothing of the paste remaining.
    EXPECT_EQ(ItemBytes("undone.klp"), ItemBytes("before.klp"));
  }
}

TEST_F(EditHeadlessTest, DeletingACurveThenUndoBringsItBack) {
  const struct {
    const char* name;
    std::string curves;  // the lathe's curves, the profile picked
    bool objectGoes;     // the deletion takes the object with its last curve
  } cases[] = {
      {"the last curve", kSelectCurve, true},
      // The mirrored copy is picked after it is made; the profile is picked again.
      {"one of two curves", kSelectCurve + std::string("command !?SelectedObject:Clone:MirrorCurve\n") + kSelectCurve,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = OpenAndSaveOnExit("", "exit.klp",
                                            kLatheEvents + c.curves + kSave + "key down 46\nkey up 46\n" + kSave +
                                                kUndo + "command !Scene:Select:None\n" + kSave,
                                            Saves({"before.klp", "deleted.klp", "undone.klp"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    // objectGoes is true only where the picked profile is the lathe's only curve, so deleting it
    // leaves no item at all.
    EXPECT_EQ(ItemTags("deleted.klp").empty(), c.objectGoes);
    EXPECT_NE(ItemBytes("deleted.klp"), ItemBytes("before.klp"));
    EXPECT_EQ(ItemBytes("undone.klp"), ItemBytes("before.klp"));
    // exit.klp is saved at exit, after Select:None and the frames that follow it, and must still
    // match before.klp.
    EXPECT_EQ(ItemBytes("exit.klp"), ItemBytes("before.klp")) << "the object outlives the next frames";
  }
}

TEST_F(EditHeadlessTest, UndoTakesBackTheMenuBarsEditsOfTheSelectedObject) {
  const struct {
    const char* item;
    bool changes;  // pasting an object's own properties back changes nothing
  } items[] = {
      {"menu 32783\n", true}, {"menu 32938\n", true},  {"menu 32939\n", true},  {"menu 32940\n", true},
      {"menu 32941\n", true}, {"menu 32942\n", true},  {"menu 32943\n", true},  {"menu 32944\n", true},
      {"menu 32945\n", true}, {"menu 32928\n", false}, {"menu 32824\n", false},
  };
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    // The changes field says the items marked false paste properties back; menu 57634 is sent
    // first, so what they paste is the lathe's own.
    const Result result = OpenAndSaveOnExit(
        "", "exit.klp",
        kLatheEvents + std::string("menu 57634\n") + kSelectCurve + kSave + c.item + kSave + kUndo + kSave,
        Saves({"before.klp", "edited.klp", "undone.klp"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_EQ(ItemTags("before.klp"), (std::vector<uint32_t>{kLathe}));
    // An item marked true must change the saved items, and one marked false must leave them as
    // they were.
    EXPECT_EQ(ItemBytes("edited.klp") != ItemBytes("before.klp"), c.changes);
    EXPECT_EQ(ItemBytes("undone.klp"), ItemBytes("before.klp")) << "undo takes back the edit, not an earlier step";
  }
}

TEST_F(EditHeadlessTest, ArcFitsOfASlantedStraightStrokeKeepItsEnds) {
  // The four points each step by (1.2, 0.9), so the stroke is straight and slanted; its middle is
  // (1.9, 1.55), where the ray from z = 10 down to z = 0 picks the line's curve.
  const std::string straight =
      "command !?ScratchCurve:Drawing:Prepare\n"
      "command !?ScratchCurve:AddPoint:0.1,0.2,0\n"
      "command !?ScratchCurve:AddPoint:1.3,1.1,0\n"
      "command !?ScratchCurve:AddPoint:2.5,2,0\n"
      "command !?ScratchCurve:AddPoint:3.7,2.9,0\n"
      "command !Scene:Create:Line\n"
      "command !Scene:SetSelectOrigin:1.9,1.55,10\n"
      "command !Scene:SelectEditCurve:1.9,1.55,0\n";
  for (const char* fit : {"menu 32943\n", "menu 32944\n"}) {
    SCOPED_TRACE(fit);
    const Result result =
        OpenAndSaveOnExit("", "exit.klp", straight + kSave + fit + kSave, Saves({"before.klp", "fitted.klp"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::vector<float> before = FirstCurvePoints(ItemBytes("before.klp"));
    const std::vector<float> fitted = FirstCurvePoints(ItemBytes("fitted.klp"));
    ASSERT_GE(before.size(), 6u);
    // Both fits store 64 points of three floats each, however many points the line had before.
    ASSERT_EQ(fitted.size(), 64u * 3) << "the fit resamples the curve";
    // The ends' distance is taken in x and y only, since the stroke lies at z = 0; for the typed
    // points it is hypot(3.6, 2.7) = 4.5, which gives a tolerance of 0.00045.
    const float length = std::hypot(before[before.size() - 3] - before[0], before[before.size() - 2] - before[1]);
    for (size_t end : {size_t{0}, size_t{1}}) {
      // end 0 compares the first points of both curves and end 1 the last, each as an x, y and z
      // triple.
      const size_t b = end ? before.size() - 3 : 0, f = end ? fitted.size() - 3 : 0;
      EXPECT_LT(std::hypot(fitted[f] - before[b], fitted[f + 1] - before[b + 1], fitted[f + 2] - before[b + 2]),
                1e-4f * length)
          << (end ? "last" : "first") << " point";
    }
  }
}

TEST_F(EditHeadlessTest, CreatingFromTooShortAStrokeTakesNoDefaultName) {
  const Result result = OpenAndSaveOnExit("", "exit.klp",
                                          "command !?ScratchCurve:Drawing:Prepare\n"
                                          "command !?ScratchCurve:AddPoint:1,1,0\n"
                                          "command !Scene:Create:Lathe\n"
                                          "command !Scene:Create:Loft\n"
                                          "command !Scene:Create:Line\n"
                                          "command !Scene:Create:Lathe\n" +
                                              std::string(kLatheEvents) + kSave,
                                          Saves({"model.klp"}));
  ASSERT_EQ(result.status, 0) << result.errors;
  // The single point is too short for any of the four creations, so none of them makes an item,
  // and the lathe of kLatheEvents is the only one saved.
  EXPECT_EQ(ItemTags("model.klp"), (std::vector<uint32_t>{kLathe}));
  const std::vector<char> items = ItemBytes("model.klp");
  const std::string text(items.begin(), items.end());
  // The name is stored after a byte that gives its length, 6 for "Lathe1"; the first lathe that is
  // made getting 1 shows that the failed creations used no number.
  EXPECT_NE(text.find("\x06Lathe1"), std::string::npos) << "the first lathe made is Lathe1";
}

TEST_F(EditHeadlessTest, SetTextureOutsideTheTableChangesNothing) {
  const Result result = OpenAndSaveOnExit("", "exit.klp",
                                          kLatheEvents + std::string(kSave) +
                                              "command !?SelectedObject:SetTexture:3,-1\n"
                                              "command !?SelectedObject:SetTexture:0,100\n"
                                              "command !?SelectedObject:SetTexture:9,1\n" +
                                              kSave,
                                          Saves({"before.klp", "after.klp"}));
  ASSERT_EQ(result.status, 0) << result.errors;
  // Each SetTexture call has one value out of range, and all three must be refused, so the items
  // saved before and after match byte for byte.
  EXPECT_EQ(ItemBytes("after.klp"), ItemBytes("before.klp"));
}

TEST_F(EditHeadlessTest, MapsChosenInTheDialogAreStoredRelativeWithBackslashes) {
  // Maps are stored relative to this folder, so the dialog answers give paths inside it, spelled
  // with "..", "." and a doubled slash.
  const std::string program = (std::filesystem::path(KELPA_BINARY_DIR) / "app").string();
  const Result result =
      OpenAndSaveOnExit("", "exit.klp", kLatheEvents + std::string("menu 32797\nmenu 32803\n") + kSave,
                        "file " + program + "/maps/../maps/./white.jpg\nfile " + program +
                            "//baselights/../maps/default.jpg\n" + Saves({"model.klp"}));
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::vector<char> items = ItemBytes("model.klp");
  const std::string text(items.begin(), items.end());
  // The stored name follows its length byte, 14 for maps\white.jpg, with the "..", "." and doubled
  // slash gone and backslash as the separator.
  EXPECT_NE(text.find("\x0emaps\\white.jpg"), std::string::npos) << "the Detail Map";
  // Here the length byte is 16, the length of maps\default.jpg.
  EXPECT_NE(text.find("\x10maps\\default.jpg"), std::string::npos) << "the Base Colour";
  EXPECT_EQ(text.find("../"), std::string::npos);
  // The program's folder path must not appear in the stored names.
  EXPECT_EQ(text.find(program), std::string::npos);
}

TEST_F(EditHeadlessTest, OpeningAnotherSpellingOfALoadedMapKeepsTheNamesOfOtherObjects) {
  // A document whose object names the white map in capitals.
  const Result first = OpenAndSaveOnExit("", "exit.klp", kLatheEvents + std::string(kSave), Saves({"capitals.klp"}));
  ASSERT_EQ(first.status, 0) << first.errors;
  std::vector<char> capitals = Bytes("capitals.klp");
  // Both spellings are 14 bytes long, so replacing them in place keeps every chunk length and
  // offset valid.
  const std::string small = "maps\\white.jpg", large = "MAPS\\WHITE.JPG";
  int renamed = 0;
  // std::copy returns the position just past the replaced text, so the search resumes after it and
  // each occurrence is counted once.
  for (auto at = capitals.begin(); (at = std::search(at, capitals.end(), small.begin(), small.end())) != capitals.end();
       ++renamed)
    at = std::copy(large.begin(), large.end(), at);
  // Without at least one replacement, the test would not exercise another spelling of the map.
  ASSERT_GT(renamed, 0);
  WriteBytes("capitals.klp", capitals);

  // An object of this run, saved before and after that document is merged beside it.
  const Result second = OpenAndSaveOnExit("", "exit.klp", kLatheEvents + std::string(kSave) + "menu 32841\n" + kSave,
                                          Saves({"before.klp"}) + "file {dir}/capitals.klp\n" + Saves({"after.klp"}));
  ASSERT_EQ(second.status, 0) << second.errors;
  // The run saved before.klp, merged capitals.klp through menu 32841's dialog and then saved
  // after.klp, so the merged lathe is the second item.
  ASSERT_EQ(ItemTags("after.klp"), (std::vector<uint32_t>{kLathe, kLathe}));
  const std::vector<char> before = ItemBytes("before.klp"), after = ItemBytes("after.klp");
  // Word 8 is the first item's length, so this compares the whole of the run's own lathe: merging
  // the capitalised map must not rename it.
  EXPECT_EQ(std::vector<char>(after.begin(), after.begin() + Word(after, 8)), before) << "the first object's names";
  const std::string text(after.begin(), after.end());
  EXPECT_NE(text.find(large), std::string::npos) << "the merged object keeps its own spelling";
}

}  // namespace
