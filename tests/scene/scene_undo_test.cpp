// Undo through the scene: an item step puts the item back exactly as captured, pasting pushes a step
// for what it pasted, and deleting an item's last curve comes back with the curve.
#include <functional>
#include <string>

#include "core/command_router.h"
#include "modelling/surface_items/multi_line_item.h"
#include "tests/scene/scene_fixture.h"

namespace {

class SceneUndoTest : public SceneFixture {
 protected:
  // The undo manager is registered after Startup, so the "!UndoManager:" lines in the cases reach
  // it through the router.
  void SetUp() override {
    SceneFixture::SetUp();
    scene_.Startup();
    scene_.GetUndoManager().RegisterSelf();
  }

  void Send(const std::string& line) { scene_.Router().SendCommand(line); }

  // Draws the fixture's stroke moved `shift` along x, creates a lathe from it and returns the
  // selection.
  EditItem* MakeLathe(float shift = 0.0f) {
    DrawStroke(shift);
    scene_.HandleCommand("Create", "Lathe");
    return scene_.Items().GetSelected();
  }

  // A ray down the lathe's axis picks its one record.
  void SelectTheCurve() {
    // The stroke's points lie at x 1.0 or 1.3 and y 0 to 5, so (1.15, 2.5) falls between them. The
    // ray runs from z = 10 straight down to z = 0 at that point.
    scene_.HandleCommand("SetSelectOrigin", "1.15,2.5,10");
    scene_.HandleCommand("SelectEditCurve", "1.15,2.5,0");
  }

  // The document's bytes stand for the whole scene, so equal bytes mean that every item was
  // restored.
  std::vector<std::byte> Document() { return DocumentBytes(scene_.Items()); }
};

// An edit a tool makes, with the snapshot it asks for first.
struct EditCase {
  const char* name;
  // The field is checked against HasSelectedCurve before each edit runs.
  bool onCurve;  // the selected object's curve is selected, so only it is edited
  std::function<void(Scene&)> edit;
};

// Each case starts from an empty scene and undo list with one fresh lathe, and takes its bytes.
// The edit must change them, and a single Undo must bring back the same bytes and one curve.
TEST_F(SceneUndoTest, UndoPutsTheItemBackExactlyAsCaptured) {
  const EditCase cases[] = {
      {"move drag", false,
       [](Scene& s) {
         // One snapshot comes before both moves, so the single Undo in the loop must take back
         // both.
         s.Router().SendCommand("!UndoManager:SaveSelection:Move");
         s.Router().SendCommand("!?SelectedItem:Move:0.5,-0.25,0");
         s.Router().SendCommand("!?SelectedItem:Move:0.5,0,1");
       }},
      {"scale drag", false,
       [](Scene& s) {
         s.Router().SendCommand("!UndoManager:SaveSelection:Scale");
         // The transform centre is set after the snapshot; the scale by 1.5 is taken about
         // (1,1,0).
         s.Router().SendCommand("!Scene:SetTransformCentre:1,1,0");
         s.Router().SendCommand("!?SelectedItem:Scale:1.5");
       }},
      {"rotate drag", false,
       [](Scene& s) {
         s.Router().SendCommand("!UndoManager:SaveSelection:Rotate");
         s.Router().SendCommand("!Scene:SetRotationAxis:0,0,1");
         s.Router().SendCommand("!?SelectedItem:Rotate:0.7");
       }},
      {"move drag of the selected curve", true,
       [](Scene& s) {
         s.Router().SendCommand("!UndoManager:SaveSelection:Move");
         s.Router().SendCommand("!?SelectedItem:Move:0.5,0,0");
       }},
      {"Add Curve stroke", false,
       [](Scene& s) {
         // A five-point stroke at x -1.0 or -1.2 and z 0.5 becomes a second curve, which the Undo
         // must remove to leave one curve.
         s.Router().SendCommand("!UndoManager:SaveSelection:Add Curve");
         EditCurve& stroke = s.Items().GetScratchCurve();
         stroke.GetCurve().Clear();
         for (int i = 0; i < 5; ++i) stroke.GetCurve().AddPoint({-1.0f - 0.2f * float(i % 2), float(i), 0.5f});
         s.Router().SendCommand("!?SelectedObject:Curve:New");
       }},
      {"cloned and mirrored curves", true,
       [](Scene& s) {
         // Here the snapshot is taken with SaveEditItem; the two clone lines that follow both fall
         // within that one undo step.
         s.Router().SendCommand("!UndoManager:SaveEditItem:Clone");
         s.Router().SendCommand("!?SelectedObject:Clone:MirrorCurve");
         s.Router().SendCommand("!?SelectedObject:Clone:Curve");
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene_.GetUndoManager().Clear();
    scene_.Items().DeleteAllObjects();
    MakeLathe();
    if (c.onCurve) SelectTheCurve();
    ASSERT_EQ(scene_.Items().GetSelected()->HasSelectedCurve(), c.onCurve);
    // The reference is taken before the edit and read after the Undo, so the same item object must
    // still hold the restored curve.
    const auto& lathe = static_cast<const MultiLineItem&>(*scene_.Items().GetSelected());
    const std::vector<std::byte> before = Document();
    c.edit(scene_);
    ASSERT_NE(Document(), before);
    scene_.HandleCommand("Edit", "Undo");
    EXPECT_EQ(lathe.GetCurveCount(), 1);
    EXPECT_EQ(Document(), before);
  }
}

// The first lathe, the second lathe and the group holding it make 3 items. The copy taken from the
// group must paste 2 items, giving 5, and one Undo must remove both.
TEST_F(SceneUndoTest, UndoingAPasteRemovesWhatItPastedAndKeepsTheOriginal) {
  for (const char* paste : {"Paste", "MirrorPaste"}) {
    SCOPED_TRACE(paste);
    scene_.Items().DeleteAllObjects();
    MakeLathe();
    MakeLathe(4.0f);
    scene_.HandleCommand("Create", "Group");  // holds the second lathe
    scene_.HandleCommand("Edit", "Copy");
    const std::vector<std::byte> before = Document();
    scene_.HandleCommand("Edit", paste);
    ASSERT_EQ(scene_.Items().GetObjectCount(), 5);
    scene_.HandleCommand("Edit", "Undo");
    EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
    EXPECT_EQ(Document(), before);
    scene_.HandleCommand("Edit", "Undo");
    EXPECT_EQ(scene_.Items().GetObjectCount(), 2) << "the next undo takes back the group's creation";
  }
}

// Deleting the lathe's only curve removes the whole item, so the count drops to 0. Undo must bring
// the item back with its curve and the same bytes.
TEST_F(SceneUndoTest, DeletingTheLastCurveThenUndoBringsTheItemBackWithIt) {
  MakeLathe();
  const std::vector<std::byte> before = Document();
  SelectTheCurve();
  ASSERT_TRUE(scene_.Items().GetSelected()->HasSelectedCurve());
  scene_.HandleCommand("Delete", "Selected");
  ASSERT_EQ(scene_.Items().GetObjectCount(), 0);
  scene_.HandleCommand("Edit", "Undo");
  ASSERT_EQ(scene_.Items().GetObjectCount(), 1);
  EXPECT_EQ(static_cast<const MultiLineItem&>(*scene_.Items().GetObject(0)).GetCurveCount(), 1);
  EXPECT_EQ(Document(), before);
  scene_.Items().Deselect();
  // After deselecting, RemoveEmptyItems must return false because the restored item still has its
  // curve.
  EXPECT_FALSE(scene_.Items().RemoveEmptyItems()) << "the item is not empty, so it stays at the next frame";
}

// substr(5) skips the five letters of "Lathe", so "Lathe1" gives 1. The four creates from a
// one-point stroke must make nothing, so the next lathe is named "Lathe2".
TEST_F(SceneUndoTest, CreatingFromTooShortAStrokeTakesNoDefaultName) {
  const std::string first = MakeLathe()->GetName();
  ASSERT_TRUE(first.starts_with("Lathe"));
  const int number = std::stoi(first.substr(5));
  scene_.Items().GetScratchCurve().GetCurve().Clear();
  scene_.Items().GetScratchCurve().GetCurve().AddPoint({1, 1, 1});
  for (const char* kind : {"Lathe", "Lathe", "Loft", "Line"}) scene_.HandleCommand("Create", kind);
  EXPECT_EQ(MakeLathe()->GetName(), "Lathe" + std::to_string(number + 1));
}

// The base-colour slot is set to 7 first. Each listed "slot,index" pair, whether the index is
// negative or 100 or the slot is 9 or -1, must leave it at 7. The pair 3,99 is accepted.
TEST_F(SceneUndoTest, SetTextureIgnoresSlotsAndIndicesOutsideTheTable) {
  EditItem* lathe = MakeLathe();
  SurfaceObject& surface = *lathe->GetMesh();
  surface.SetTextureIndex(int(MapKind::BaseColour), 7);
  for (const char* arguments : {"3,-1", "3,100", "3,-5", "9,2", "-1,2"}) {
    Send(std::string("!?SelectedObject:SetTexture:") + arguments);
    EXPECT_EQ(surface.GetTextureIndex(int(MapKind::BaseColour)), 7) << arguments;
  }
  Send("!?SelectedObject:SetTexture:3,99");
  EXPECT_EQ(surface.GetTextureIndex(int(MapKind::BaseColour)), 99);
}

}  // namespace
