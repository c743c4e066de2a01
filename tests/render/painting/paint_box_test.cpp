// The paint box's verbs on a selected lathe: brushes, map kinds, strokes, the active image, undo and the
// painted maps written beside a document.
#include "render/painting/paint_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/command_text.h"
#include "core/redraw.h"
#include "modelling/surfaces/object_properties.h"
#include "platform/image/image_file.h"
#include "render/painting/dabs.h"
#include "tests/core/command_test_doubles.h"
#include "tests/render/painting/painting_fixture.h"

namespace {

// The map kind the tests paint unless they choose another.
constexpr int kBaseColour = 3;
constexpr int kKelpaMap = int(MapKind::KelpaMap);

class PaintBoxTest : public PaintingFixture {
 protected:
  // A whole stroke of the paint brush through `points` ("u,v" each).
  void Stroke(std::initializer_list<const char*> points, const char* mode = "Paint") {
    // START, one line per point and END, the order a stroke needs.
    Send("START", mode);
    for (const char* point : points) Send(mode, point);
    Send("END", mode);
  }
};

TEST_F(PaintBoxTest, BrushSettersClampEachValueToItsLimit) {
  struct Case {
    const char* verb;
    const char* arguments;
    BrushFamily family;
    BrushRecord expected;
  };
  // Strength and softness are held to 0..1 and size to 1..32; a NaN strength becomes 0 and an
  // infinite size becomes 1, not 32.
  const Case cases[] = {
      {"SetPaintBrush", "5,0,2", BrushFamily::Paint, {1.0f, 1.0f, 1.0f}},
      {"SetSmoothBrush", "-1,40,-3", BrushFamily::Smooth, {0.0f, 32.0f, 0.0f}},
      {"SetWidgitMoveBrush", "0.5,12,0.25", BrushFamily::WidgitMove, {0.5f, 12.0f, 0.25f}},
      {"SetWidgitRotateBrush", "0.3,2,0.7", BrushFamily::WidgitRotate, {0.3f, 2.0f, 0.7f}},
      {"SetWarpBrush", "nan,inf,0.5", BrushFamily::Warp, {0.0f, 1.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    Send(c.verb, c.arguments);
    EXPECT_EQ(box_.GetIndexedVec3(c.family), c.expected) << c.verb;
  }
}

TEST_F(PaintBoxTest, TheCurrentToolsFamilyChoosesTheBrush) {
  struct Case {
    BrushFamily family;
    const char* name;
  };
  const Case cases[] = {{BrushFamily::Paint, "Paint"},
                        {BrushFamily::Smooth, "Smooth"},
                        {BrushFamily::WidgitMove, "WidgitMove"},
                        {BrushFamily::WidgitRotate, "WidgitRotate"},
                        {BrushFamily::Warp, "Warp"}};
  for (const Case& c : cases) {
    // family_ stands for the current tool's family; the brush reported must be that family's own
    // size and softness.
    family_ = c.family;
    EXPECT_TRUE(box_.CurrentMode() == c.family) << c.name;
    const std::optional<PaintControls::Brush> brush = box_.CurrentBrush();
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->name, c.name);
    EXPECT_EQ(brush->second, box_.GetIndexedVec3(c.family).size);
    EXPECT_EQ(brush->third, box_.GetIndexedVec3(c.family).softness);
  }
  // The key-driven brush line of the input handler sets the family the tool chose.
  family_ = BrushFamily::Smooth;
  // SetBrushVec3 writes only the current family's brush, here Smooth, leaving Paint's strength at
  // 1.
  Send("SetBrushVec3", "0.2,8,0.5");
  EXPECT_FLOAT_EQ(box_.GetIndexedVec3(BrushFamily::Smooth).strength, 0.2f);
  EXPECT_FLOAT_EQ(box_.GetIndexedVec3(BrushFamily::Paint).strength, 1.0f);
}

TEST_F(PaintBoxTest, SetActiveTextureTakesOnlyTheNineMapKinds) {
  Send("SetActiveTexture", "4");
  EXPECT_EQ(box_.ActiveMapKind(), kKelpaMap);
  EXPECT_EQ(box_.ActiveMapKindName(), "Kelpa Map");
  // 9 is past the last of the nine kinds 0 to 8; the all-ones and negative values are refused too.
  for (const char* refused : {"9", "4294967295", "-1"}) {
    Send("SetActiveTexture", refused);
    EXPECT_EQ(box_.ActiveMapKind(), kKelpaMap) << refused;
  }
  // Only the accepted kind brought its view in; the refused ones brought none.
  EXPECT_EQ(broughtKinds_, std::vector<int>{kKelpaMap});
}

TEST_F(PaintBoxTest, ColourTypeAndMapKindAskForPanelsOnlyWhenTheyChange) {
  g_redraw.requested = 0;
  // Type 3 and the base colour kind are already set, so neither asks for a redraw.
  Send("SetActiveColourType", "3");
  box_.SetActiveMapKind(kBaseColour);
  EXPECT_EQ(g_redraw.requested, 0u);
  Send("SetActiveColourType", "1");
  EXPECT_EQ(box_.ActiveColourType(), PaintBox::kObjectColour1);
  // Changing the type to 1 asks for the panels bit only.
  EXPECT_EQ(g_redraw.requested, redraw::kPanels);
}

TEST_F(PaintBoxTest, ColoursOfEachTypeTravelAsAlphaRedGreenBlue) {
  Send("SetActiveColourType", "3");
  // Colours travel as alpha, red, green, blue bytes: 0xFF336699 is alpha 0xFF, red 0x33, green
  // 0x66, blue 0x99, which the paint colour holds as red, green, blue, alpha, each divided by 255.
  Send("SetActiveColour", UIntToString(0xFF336699));
  EXPECT_EQ(box_.PaintColour(), (Colour{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}));
  EXPECT_EQ(box_.TypedColour(PaintBox::kPaintColour), 0xFF336699u);
  Send("SetScratchColour", UIntToString(0x80102030));
  EXPECT_EQ(box_.ScratchColour(), 0x80102030u);
  Send("SetActiveColourType", "0");
  Send("SetActiveColour", UIntToString(0x80112233));
  EXPECT_EQ(box_.TypedColour(PaintBox::kObjectColour0), 0x80112233u);
  // Type 0 writes into the selected object's own colour 0, so its red becomes 0x11 / 255.
  EXPECT_FLOAT_EQ(Surface().GetColour(0).c0, 0x11 / 255.0f);
  // An unknown type reads as opaque black.
  EXPECT_EQ(box_.TypedColour(9), 0xFF000000u);
  Send("SetBaseAlpha", "0.25");
  EXPECT_FLOAT_EQ(box_.SelectedObjectValue(), 0.25f);
  items_.Deselect();
  // With nothing selected an object colour reads as 0.
  EXPECT_EQ(box_.TypedColour(PaintBox::kObjectColour0), 0u);
}

TEST_F(PaintBoxTest, AStrokeOfOnePointLaysExactlyOneDabThere) {
  Send("START", "Paint");
  const std::vector<uint32_t> before = Texels(kBaseColour);
  // The same dab laid by hand on a copy, from the same random numbers.
  std::vector<uint32_t> expected = before;
  // Both the hand-laid dab and the box's dab start from seed 7, so they draw the same numbers and
  // must lay the same bytes.
  platform::SeedRand(7);
  const PaintPixels copy{reinterpret_cast<uint8_t*>(expected.data()), kMapSide, kMapSide, kMapSide * 4};
  PaintDab({copy, PaintRegion::Whole(copy), {}}, DabBrush(box_.GetIndexedVec3(BrushFamily::Paint)), {255, 0, 0},
           {0.5f, 0.5f});
  platform::SeedRand(7);
  Send("Paint", "0.5,0.5");
  Send("END", "Paint");
  const std::vector<uint32_t> after = Texels(kBaseColour);
  EXPECT_EQ(after, expected);
  const std::vector<int> changed = Changed(before, after);
  ASSERT_FALSE(changed.empty());
  const float radius = box_.GetIndexedVec3(BrushFamily::Paint).size / 2;
  // Point (0.5, 0.5) is texel (32, 32); every changed texel lies within half the brush size of it.
  for (int i : changed) EXPECT_LT(std::hypot(i % kMapSide - 32.0f, i / kMapSide - 32.0f), radius) << i;
}

TEST_F(PaintBoxTest, OnlyStrokesOfFewerThanThreePointsGetADabAtTheirEnd) {
  for (int points : {2, 3}) {
    Send("START", "Paint");
    Send("Paint", "0.2,0.3");
    if (points == 3) Send("Paint", "0.22,0.3");
    Send("Paint", "0.6,0.3");
    const std::vector<uint32_t> beforeEnd = Texels(kBaseColour);
    Send("END", "Paint");
    // END lays a closing dab only for the two-point stroke; with three points it changes nothing.
    EXPECT_EQ(Texels(kBaseColour) != beforeEnd, points == 2) << points;
  }
}

TEST_F(PaintBoxTest, EndStraightAfterStartLaysNothing) {
  Send("START", "Paint");
  const std::vector<uint32_t> before = Texels(kBaseColour);
  // START followed at once by END has no point, so it lays nothing.
  Send("END", "Paint");
  EXPECT_EQ(Texels(kBaseColour), before);
}

TEST_F(PaintBoxTest, AStrokeShorterThanTheCarryPaintsNothingAndShortensIt) {
  Send("START", "Paint");
  Send("Paint", "0.5,0.5");
  Send("Paint", "0.6,0.5");
  const float carry = box_.Carry();
  ASSERT_GT(carry, 0.0f);
  const std::vector<uint32_t> before = Texels(kBaseColour);
  // 0.0001 moved is far short of the carry, so no dab is laid and the carry shrinks by exactly
  // that.
  Send("Paint", "0.6,0.5001");
  EXPECT_EQ(Texels(kBaseColour), before);
  EXPECT_NEAR(box_.Carry(), carry - 0.0001f, 1e-6f);
}

TEST_F(PaintBoxTest, AStrokeAcrossTheSeamPaintsBothEdgesAndNotTheMiddle) {
  const std::vector<uint32_t> white(kMapSide * kMapSide, kWhite);
  // 0.9 to 0.1 crosses the seam, so dabs land near both edges (below 16 or from 48) and none in
  // the middle.
  Stroke({"0.9,0.5", "0.1,0.5"});
  const std::vector<int> changed = Changed(white, Texels(kBaseColour));
  bool left = false, right = false;
  for (int i : changed) {
    const int x = i % kMapSide;
    EXPECT_TRUE(x < 16 || x >= 48) << "texel " << x << " in the middle";
    left = left || x < 16;
    right = right || x >= 48;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

TEST_F(PaintBoxTest, HugeAndOddStrokeCoordinatesPaintNothingOutsideTheMap) {
  const std::vector<uint32_t> white(kMapSide * kMapSide, kWhite);
  // Huge, NaN and infinite coordinates may touch at most 64 texels, and the carry stays within one
  // spacing.
  Stroke({"1e30,-1e30", "nan,inf", "-3e38,5"});
  EXPECT_LE(Changed(white, Texels(kBaseColour)).size(), size_t{64});
  EXPECT_LE(std::fabs(box_.Carry()), box_.DabSpacing());
}

TEST_F(PaintBoxTest, NoTexelOutsideTheRegionChangesForFillPaintOrSmooth) {
  SetTextureRange(0.25f, 0.25f, 0.5f, 0.75f);
  Send("Fill", "Paint");
  // 0.25 of the map gives 16; each upper edge is one texel past its scaled end, 32 + 1 = 33 and 48
  // + 1 = 49.
  EXPECT_EQ(box_.Region(), (PaintRegion{16, 16, 33, 49}));
  Send("SetActiveColour", UIntToString(0xFF00FF00));
  // Corner-to-corner strokes cross the whole map, yet only texels inside the region may change.
  Stroke({"0,0", "1,1", "0,1", "1,0"});
  Stroke({"0,0.5", "1,0.5"}, "Smooth");
  const std::vector<uint32_t> after = Texels(kBaseColour);
  int inside = 0;
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const bool inRegion = x >= 16 && x < 33 && y >= 16 && y < 49;
      if (!inRegion) {
        EXPECT_EQ(after[size_t(y * kMapSide + x)], kWhite) << x << "," << y;
      }
      inside += inRegion && after[size_t(y * kMapSide + x)] != kWhite;
    }
  }
  EXPECT_GT(inside, 0);
}

TEST_F(PaintBoxTest, TheKelpaMapIsNeverClippedToTheTextureRange) {
  SetTextureRange(0.25f, 0.25f, 0.75f, 0.75f);
  Send("Fill", "Paint");
  EXPECT_EQ(box_.Region(), (PaintRegion{16, 16, 49, 49}));
  Send("SetActiveTexture", "4");
  Send("Fill", "Paint");
  // Kind 4 is the Kelpa Map, whose region is the whole map whatever the range.
  EXPECT_EQ(box_.Region(), (PaintRegion{0, 0, kMapSide, kMapSide}));
}

TEST_F(PaintBoxTest, AbsurdTextureRangesKeepTheRegionInsideTheMap) {
  SetTextureRange(-1e30f, 0.5f, 1e30f, -3e38f);
  Send("Fill", "Paint");
  // x from -1e30 to 1e30 is held to the whole width; y from 0.5 down to -3e38 becomes 0 to 33.
  EXPECT_EQ(box_.Region(), (PaintRegion{0, 0, kMapSide, 33}));
  // No expectation: the dropper and stroke with this region must only complete.
  Send("START", "DropperColour");
  Send("DropperColour", "0.5,0.5");
  Stroke({"0.5,0.5", "0.7,0.2"});
}

TEST_F(PaintBoxTest, PaintingAMapWithMipLevelsMakesOneCopyAndPaintsItAgain) {
  const int original = Slot(kBaseColour);
  // The loaded map has mip levels, so it cannot be painted in place.
  ASSERT_GT(table_->GetTexture(original)->GetLevelCount(), 1u);
  Stroke({"0.5,0.5"});
  const int copy = Slot(kBaseColour);
  EXPECT_NE(copy, original);
  EXPECT_EQ(table_->GetTexture(copy)->GetLevelCount(), 1u);
  // The copy has one level and a name starting with '?', marking it painted and unsaved.
  EXPECT_TRUE(table_->GetFileName(copy).starts_with("?"));
  Stroke({"0.3,0.3"});
  // A second stroke paints the same copy instead of copying again.
  EXPECT_EQ(Slot(kBaseColour), copy);
  // The map the object started from is untouched.
  EXPECT_EQ(Changed(std::vector<uint32_t>(kMapSide * kMapSide, kWhite),
                    [&] {
                      std::vector<uint32_t> texels;
                      platform::LockedRect locked;
                      table_->GetTexture(original)->LockRect(0, &locked, nullptr, platform::Lock::ReadOnly);
                      const auto* bits = static_cast<const uint32_t*>(locked.bits);
                      texels.assign(bits, bits + kMapSide * kMapSide);
                      table_->GetTexture(original)->UnlockRect(0);
                      return texels;
                    }()),
            std::vector<int>{});
}

TEST_F(PaintBoxTest, UndoPutsBackTheBytesOfTheMapBeforeTheStroke) {
  // Each stroke is one undo step holding the map's bytes from before it.
  Stroke({"0.5,0.5"});
  const std::vector<uint32_t> firstStroke = Texels(kBaseColour);
  Stroke({"0.2,0.2", "0.8,0.7"});
  ASSERT_NE(Texels(kBaseColour), firstStroke);
  undo_.Undo();
  EXPECT_EQ(Texels(kBaseColour), firstStroke);
  undo_.Undo();
  // Both undone, the map is back to plain white.
  EXPECT_EQ(Texels(kBaseColour), std::vector<uint32_t>(kMapSide * kMapSide, kWhite));
}

TEST_F(PaintBoxTest, TheDropperTakesTheTexelsColour) {
  Send("SetActiveColour", UIntToString(0xFF10FF20));
  Send("Fill", "Paint");
  const Colour filled = box_.PaintColour();
  // The paint colour is cleared so the dropper must bring the filled colour back.
  Send("SetActiveColour", UIntToString(0));
  Send("START", "DropperColour");
  Send("DropperColour", "0.5,0.5");
  Send("END", "DropperColour");
  // The dropper's colour matches the fill within one byte, with opaque alpha.
  EXPECT_NEAR(box_.PaintColour().c0, filled.c0, 1.0f / 255);
  EXPECT_NEAR(box_.PaintColour().c1, filled.c1, 1.0f / 255);
  EXPECT_NEAR(box_.PaintColour().c2, filled.c2, 1.0f / 255);
  EXPECT_FLOAT_EQ(box_.PaintColour().c3, 1.0f);
}

TEST_F(PaintBoxTest, ASavedDocumentNamesEachPaintedMapOnceAndANewPaintingNext) {
  const std::filesystem::path document = folder_ / "scene.klp";
  Stroke({"0.5,0.5"});
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  // The map is named after the document with _i1 and written beside it.
  const std::filesystem::path first = folder_ / "scene_i1.BMP";
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), first.string());
  Result<platform::DecodedImage> read = platform::LoadImageFile(first);
  ASSERT_TRUE(read) << read.reason();
  // The written file must decode to exactly the painted texels.
  EXPECT_EQ(read.value().image.pixels, Texels(kBaseColour));

  // Nothing painted since: nothing is written.
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scene_i2.BMP"));
  // Painted again: the next free number, as the first file is there.
  Stroke({"0.2,0.2"});
  // Painting again marks the saved name with a leading '?'.
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), std::string("?").append(first.string()));
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  // The next free number is used, as _i1 already exists.
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), (folder_ / "scene_i2.BMP").string());
}

TEST_F(PaintBoxTest, ASavedDocumentWritesOnlyTheMapsOfItsOwnObjects) {
  const std::filesystem::path document = folder_ / "scene.klp";
  Stroke({"0.5,0.5"});
  const int gone = Slot(kBaseColour);
  items_.DeleteAllObjects();
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  // The deleted object's painted map is not written and keeps its '?' name.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scene_i1.BMP")) << "the painted object is gone";
  EXPECT_TRUE(table_->GetFileName(gone).starts_with('?'));

  items_.SetSelected(items_.AddObject(MakeLathe()));
  Stroke({"0.2,0.2"});
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  // The new object's map takes _i1, as no file was written for the deleted one.
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), (folder_ / "scene_i1.BMP").string());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scene_i2.BMP"));
  EXPECT_TRUE(table_->GetFileName(gone).starts_with('?'));
}

TEST_F(PaintBoxTest, AMapThatCannotBeWrittenKeepsItsPaintedName) {
  Stroke({"0.5,0.5"});
  const std::string painted = table_->GetFileName(Slot(kBaseColour));
  const Status saved = box_.AddImageFile(items_, folder_ / "no such folder" / "scene.klp");
  EXPECT_FALSE(saved.ok());
  // A write into a missing folder fails with a reason naming the map's file, and the map keeps its
  // '?' name.
  EXPECT_NE(saved.reason().find("scene_i1.BMP"), std::string::npos) << saved.reason();
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), painted);
}

TEST_F(PaintBoxTest, FileSaveNamesTheMapAfterTheFileOnlyOnceItIsWritten) {
  ScriptedDialogHost& dialogs = wiring.dialogs;
  Stroke({"0.5,0.5"});
  const std::string painted = table_->GetFileName(Slot(kBaseColour));
  // The dialog answers a path in a missing folder first, then a writable one.
  dialogs.fileAnswers = {(folder_ / "missing folder" / "map.bmp").string(), (folder_ / "map.bmp").string()};
  Send("File", "Save");
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), painted);
  // The failed save reports one message and leaves the painted name.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  Send("File", "Save");
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), (folder_ / "map.bmp").string());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "map.bmp"));
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[0].filter, PaintBox::kSaveFilter);
  // The save dialog offers kSaveFilter and an initial path ending in dnew.bmp.
  EXPECT_EQ(dialogs.fileRequests[0].initialPath.substr(dialogs.fileRequests[0].initialPath.size() - 8), "dnew.bmp");
}

TEST_F(PaintBoxTest, LoadTexturePutsTheFileInTheActiveKindsSlotAndKeepsItWhenTheNextCannotBeLoaded) {
  Send("SetActiveTexture", "0");
  Send("LoadTexture", (folder_ / "stone.jpg").string());
  EXPECT_EQ(table_->GetFileName(Slot(0)), (folder_ / "stone.jpg").string());
  Send("LoadTexture", "missing.jpg");
  // A map that cannot be loaded leaves the previous file in place.
  EXPECT_EQ(table_->GetFileName(Slot(0)), (folder_ / "stone.jpg").string());
}

// Playback removes the blanks of a line; the file keeps them.
TEST_F(PaintBoxTest, LoadTextureFindsAPlayedPathAndReportsAMapThatCannotBeLoaded) {
  ScriptedDialogHost& dialogs = wiring.dialogs;
  std::filesystem::create_directories(folder_ / "my maps");
  std::ofstream(folder_ / "my maps" / "old stone.jpg") << "x";
  // The path without blanks is matched to the file on disk that has them, with no message.
  Send("LoadTexture", (folder_ / "mymaps" / "oldstone.jpg").string());
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), (folder_ / "my maps" / "old stone.jpg").string());
  EXPECT_TRUE(dialogs.messages.empty());

  Send("LoadTexture", "missing map.jpg");
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), (folder_ / "my maps" / "old stone.jpg").string());
  // The failed load leaves the map and gives one message naming the path and the kind.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(
      dialogs.messages[0],
      "The map was not loaded from missing map.jpg: no such made-up file; the object's Base Colour is unchanged.");
}

// The lines a recording opens with give a fresh paint box this one's brushes, map kind and colours.
TEST_F(PaintBoxTest, StateLinesGiveAnotherPaintBoxTheSameSettings) {
  Send("SetPaintBrush", "0.25,12.5,0.125");
  Send("SetSmoothBrush", "0.5,3,0.75");
  Send("SetWidgitMoveBrush", "0.3,9,0.2");
  Send("SetWidgitRotateBrush", "0.7,4,0.9");
  Send("SetWarpBrush", "0.45,20,0.35");
  Send("SetActiveTexture", "5");
  Send("SetActiveColour", UIntToString(0x80123456));
  Send("SetActiveColourType", "1");
  // A second paint box on the same fixture, with its own settings.
  PaintBox fresh(*this);
  for (const std::string& line : box_.StateLines()) {
    ASSERT_TRUE(line.starts_with("!PaintBox:")) << line;
    // Each line is dispatched without its !PaintBox: prefix.
    fresh.Dispatch(line.substr(std::string_view("!PaintBox:").size()));
  }
  for (int family = 0; family < int(BrushFamily::Count); ++family)
    EXPECT_EQ(fresh.GetIndexedVec3(BrushFamily(family)), box_.GetIndexedVec3(BrushFamily(family))) << family;
  // Kind 5 is the Bump Map set above.
  EXPECT_EQ(fresh.ActiveMapKind(), int(MapKind::BumpMap));
  EXPECT_EQ(fresh.PaintColour(), box_.PaintColour());
  EXPECT_EQ(fresh.ActiveColourType(), PaintBox::kObjectColour1);
  EXPECT_EQ(broughtKinds_, (std::vector<int>{5})) << "the kind is restored without bringing its view in again";
}

TEST_F(PaintBoxTest, WithoutASelectedObjectEveryActionDoesNothing) {
  items_.Deselect();
  for (const char* verb : {"Fill", "Children", "ApplyToParent"}) Send(verb, "Paint");
  Stroke({"0.5,0.5", "0.6,0.6"});
  // With nothing selected there is no map to lock, and no undo step is pushed.
  EXPECT_FALSE(box_.LockTexture());
  EXPECT_EQ(undo_.Count(), 0);
}

// Strokes whose dabs reach no texel of the map (beside it, or ending where they started outside it) copy
// nothing, rename nothing and push no undo step; one that reaches the map later copies it and pushes one.
TEST_F(PaintBoxTest, OnlyAStrokeThatReachesTheMapMakesItPaintedWithOneUndoStep) {
  struct Case {
    const char* name;
    std::vector<const char*> points;
    bool paints;
  };
  const Case cases[] = {
      {"no point", {}, false},
      {"a click beside the map", {"-0.3,0.5"}, false},
      {"a stroke beside the map", {"-0.3,0.2", "-0.3,0.5", "-0.3,0.8"}, false},
      {"a stroke below the map", {"0.2,1.3", "0.8,1.3"}, false},
      {"a stroke from beside onto the map", {"-0.3,0.5", "-0.2,0.5", "0.5,0.5"}, true},
      {"a click on the map", {"0.5,0.5"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty undo list and a freshly loaded map of kind 0, so earlier
    // cases carry nothing over.
    undo_.Clear();
    Send("SetActiveTexture", "0");
    Send("LoadTexture", (folder_ / (std::string(c.name) + ".jpg")).string());
    const int slot = Slot(0);
    const std::string name = table_->GetFileName(slot);
    const int steps = undo_.Count();
    Send("START", "Paint");
    for (const char* point : c.points) Send("Paint", point);
    Send("END", "Paint");
    EXPECT_EQ(undo_.Count(), steps + (c.paints ? 1 : 0));
    // Only a stroke that reaches the map replaces the slot with a painted copy.
    EXPECT_EQ(Slot(0) != slot, c.paints);
    // The loaded file's own entry keeps its name either way.
    EXPECT_EQ(table_->GetFileName(slot), name);
    EXPECT_EQ(Texels(0) != std::vector<uint32_t>(kMapSide * kMapSide, kWhite), c.paints);
  }
}

TEST_F(PaintBoxTest, UndoAfterASaveMarksTheMapPaintedSoTheNextSaveWritesWhatIsShown) {
  const std::filesystem::path document = folder_ / "scene.klp";
  Stroke({"0.5,0.5"});
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  undo_.Undo();
  EXPECT_TRUE(table_->GetFileName(Slot(kBaseColour)).starts_with("?"));
  ASSERT_TRUE(box_.AddImageFile(items_, document).ok());
  const std::filesystem::path second = folder_ / "scene_i2.BMP";
  EXPECT_EQ(table_->GetFileName(Slot(kBaseColour)), second.string());
  Result<platform::DecodedImage> read = platform::LoadImageFile(second);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(read.value().image.pixels, std::vector<uint32_t>(kMapSide * kMapSide, kWhite));
}

// The selected lathe names "Clay" as its material: strokes, fills and loads go into Clay's maps, which it
// is drawn with; its own stay as they were.
TEST_F(PaintBoxTest, AnObjectThatNamesAnotherIsPaintedInThatObjectsMaps) {
  EditItem* pot = items_.GetSelected();
  EditItem* clay = items_.AddObject(MakeLathe());
  clay->SetName("Clay");
  pot->SetMaterialName("Clay");
  // Pot's own slot, which must stay as it is.
  const int own = Slot(kBaseColour);
  const int clays = clay->GetMesh()->GetTextureIndex(kBaseColour);
  Stroke({"0.5,0.5"});
  EXPECT_EQ(Slot(kBaseColour), own);
  // The stroke went into Clay's map, which now points at a painted copy.
  EXPECT_NE(clay->GetMesh()->GetTextureIndex(kBaseColour), clays);
  EXPECT_TRUE(table_->GetFileName(clay->GetMesh()->GetTextureIndex(kBaseColour)).starts_with("?"));
  Send("LoadTexture", (folder_ / "stone.jpg").string());
  EXPECT_EQ(Slot(kBaseColour), own);
  // LoadTexture also fills Clay's slot rather than Pot's.
  EXPECT_EQ(table_->GetFileName(clay->GetMesh()->GetTextureIndex(kBaseColour)), (folder_ / "stone.jpg").string());
}

// Clay's Kelpa Map shapes Clay and Pot, which names it as its material: a fill reshapes both, and with
// neither selected, undoing it gives both the shape they had before.
TEST_F(PaintBoxTest, UndoOfAKelpaMapEditReshapesEveryObjectItShapes) {
  EditItem* clay = items_.GetSelected();
  clay->SetName("Clay");
  EditItem* pot = items_.AddObject(MakeLathe());
  pot->SetMaterialName("Clay");
  const std::vector<EditItem*> objects = {clay, pot};
  // A nonzero displacement lets the Kelpa Map move each object's vertices.
  for (EditItem* item : objects) item->HandleCommand("SetKelpaDisplacement", "0.5");
  const auto shapes = [&] {
    std::vector<std::vector<float>> coordinates;
    for (EditItem* item : objects) {
      coordinates.emplace_back();
      for (const GeometryVertex& v : item->GetMesh()->Geometry().Vertices())
        coordinates.back().insert(coordinates.back().end(), {v.position.x, v.position.y, v.position.z});
    }
    return coordinates;
  };
  Send("SetActiveTexture", UIntToString(kKelpaMap));
  Send("SetActiveColour", UIntToString(0xFFFFFFFF));
  // The shapes are recorded only after this first fill, so the comparison starts from the shared
  // painted map.
  Send("Fill", "Paint");  // white: a painted map of its own, which shapes both
  const std::vector<std::vector<float>> before = shapes();
  Send("SetActiveColour", UIntToString(0xFF000000));
  Send("Fill", "Paint");
  const std::vector<std::vector<float>> filled = shapes();
  items_.Deselect();
  // Undo runs with nothing selected, so it must reshape both objects without relying on a
  // selection.
  undo_.Undo();
  const std::vector<std::vector<float>> undone = shapes();
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_NE(filled[i], before[i]) << objects[i]->GetName();
    EXPECT_EQ(undone[i], before[i]) << objects[i]->GetName();
  }
}

}  // namespace
