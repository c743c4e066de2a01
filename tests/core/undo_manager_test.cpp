// The undo ring: 24 places, restoring items, selections, images, deletions and creations exactly.
#include "core/undo_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/redraw.h"
#include "platform/chunks/archive.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/memory_file.h"

namespace {

// A stored part with one colour, read back as a child chunk.
class ColourPart : public StreamItem {
 public:
  // The tag under which the part is written as a child chunk; SmallItem::CreateChild compares
  // incoming tags against it to decide whether to hand back its own part.
  static constexpr uint32_t kTag = 0x7E570002;
  uint32_t GetTypeTag() const override { return kTag; }
  void Save(File& file) const override {
    Archive ar(file, Archive::Mode::Store);
    ar.WriteU32(colour);
    ar.Close();
  }
  void Load(File& file) override {
    Archive ar(file, Archive::Mode::Load);
    colour = ar.ReadU32();
  }
  uint32_t colour = 0;
};

// A small item with a name, a list of numbers and a colour part: enough to see that a restore puts
// back the body and the children exactly.
class SmallItem : public StreamItem {
 public:
  static constexpr uint32_t kTag = 0x7E570001;
  uint32_t GetTypeTag() const override { return kTag; }
  // The fields are written as name, then a 32-bit count, then each float. Load reads them back in
  // this same order, so the two must change together.
  void Save(File& file) const override {
    Archive ar(file, Archive::Mode::Store);
    ar.WriteString(name);
    ar.WriteU32(static_cast<uint32_t>(values.size()));
    for (float v : values) ar.WriteF32(v);
    ar.Close();
  }
  void Load(File& file) override {
    Archive ar(file, Archive::Mode::Load);
    name = ar.ReadString();
    const uint32_t count = ar.ReadU32();
    // This is called before values.assign sizes the vector from the stored count. The count is
    // checked against the data left, at 4 bytes per float.
    ar.ExpectAvailable(count, 4, "values");
    values.assign(count, 0.0f);
    for (float& v : values) v = ar.ReadF32();
  }
  // The colour part goes out as a child chunk. On reading, CreateChild returns the embedded part
  // so it is filled in place. Any other tag gets nullptr.
  void WriteChildren(File& file) const override { WriteChunk(part, file); }
  StreamItem* CreateChild(uint32_t tag, uint32_t) override { return tag == ColourPart::kTag ? &part : nullptr; }

  std::string name;
  std::vector<float> values;
  ColourPart part;
};

// Returns the item's bytes as one chunk, children included. Equal byte vectors therefore mean the
// name, the values and the colour all match, and the restore checks compare these.
std::vector<std::byte> StoredForm(const StreamItem& item) {
  MemoryFile file;
  StreamItem::WriteChunk(item, file);
  return file.bytes();
}

// Changes all three parts at once. The name is replaced, the list grows from 2 to 3 values, and
// the colour's low byte flips, so 0xFF102030 becomes 0xFF1020CF. A restore that missed any one of
// them would show in StoredForm.
void Edit(SmallItem& item, const std::string& name) {
  item.name = name;
  item.values.push_back(9.5f);
  item.part.colour ^= 0xFFu;
}

SmallItem MakeItem(const std::string& name) {
  SmallItem item;
  item.name = name;
  item.values = {1.0f, -2.5f};
  item.part.colour = 0xFF102030u;
  return item;
}

// The fixture is the scene the ring restores into.
class UndoManagerTest : public ::testing::Test, public UndoContext {
 protected:
  // Returns the first entry of the selection, or nullptr when the selection is empty. The verb
  // checks rely on an empty selection meaning there is no selected object.
  StreamItem* SelectedObject() override { return selection.empty() ? nullptr : selection.front(); }
  std::vector<StreamItem*> SelectionObjects() override { return selection; }
  // Keeps restored items in call order, so a check can see both which items were restored and
  // their order.
  void ItemRestored(StreamItem& item) override { restored.push_back(&item); }
  // Reads the stored bytes into a new SmallItem and keeps ownership in added. The item re-created
  // by an undo therefore outlives the call and can be compared afterwards.
  void AddStoredItem(File& stored) override {
    auto item = std::make_unique<SmallItem>();
    ChunkReadLog log;
    StreamItem::ReadChunk(*item, stored, log);
    added.push_back(std::move(item));
  }
  void RemoveItemByNumber(int32_t number) override { removed.push_back(number); }
  // Copies the pixels out of the span, so they can be compared after the call returns.
  void WriteImagePixels(uint32_t slot, std::span<const std::byte> pixels) override {
    imageSlot = slot;
    imagePixels.assign(pixels.begin(), pixels.end());
  }

  // Undoes once, counting the undos that mark the views dirty.
  void UndoOnce() {
    // The mask is cleared first so that only this undo's marks are seen. A non-zero First() after
    // the undo counts as one dirty mark.
    ViewDirtyMask::Clear();
    undo.Undo();
    if (ViewDirtyMask::First() != 0) ++dirtyMarks;
  }

  UndoManager undo{*this};
  std::vector<StreamItem*> selection;
  std::vector<StreamItem*> restored;
  std::vector<std::unique_ptr<SmallItem>> added;
  std::vector<int32_t> removed;
  uint32_t imageSlot = 0;
  std::vector<std::byte> imagePixels;
  int dirtyMarks = 0;
};

// Twenty-five creations go into 24 places, so the step for number 1 is dropped. The 25 undos
// remove 25 down to 2, newest first. The last undo finds the ring empty and marks no view, which
// leaves 24 marks.
TEST_F(UndoManagerTest, TwentyFifthStepDropsTheOldest) {
  for (int32_t n = 1; n <= 25; ++n) undo.SaveCreated(n);
  EXPECT_EQ(undo.Count(), 24);
  for (int i = 0; i < 25; ++i) UndoOnce();
  std::vector<int32_t> expected;
  for (int32_t n = 25; n >= 2; --n) expected.push_back(n);
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(dirtyMarks, 24);
}

TEST_F(UndoManagerTest, UndoOfAnEmptyRingDoesNothingAndMarksNoView) {
  UndoOnce();
  EXPECT_EQ(dirtyMarks, 0);
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(undo.Head(), 0);
}

// The ASSERT_NE proves the edit really changed the stored form, so the equality after the undo
// shows a genuine restore.
TEST_F(UndoManagerTest, UndoRestoresAnItemExactly) {
  SmallItem item = MakeItem("Lathe1");
  const std::vector<std::byte> before = StoredForm(item);
  undo.SaveItem(item, "Move");
  Edit(item, "Changed");
  ASSERT_NE(StoredForm(item), before);
  UndoOnce();
  EXPECT_EQ(StoredForm(item), before);
  EXPECT_EQ(restored, std::vector<StreamItem*>{&item});
  EXPECT_EQ(dirtyMarks, 1);
}

// The member has an empty value list, which exercises a stored count of zero. One SaveSelection
// step holds both items, so a single undo restores both in selection order.
TEST_F(UndoManagerTest, UndoRestoresEveryItemOfTheSelection) {
  SmallItem group = MakeItem("Group1");
  SmallItem member = MakeItem("Line1");
  member.values = {};
  const std::vector<std::byte> groupBefore = StoredForm(group);
  const std::vector<std::byte> memberBefore = StoredForm(member);
  selection = {&group, &member};
  undo.HandleCommand("SaveSelection", "tMove");
  // StepAt(Head()) is the newest step, which carries the label given with the verb.
  ASSERT_NE(undo.StepAt(undo.Head()), nullptr);
  EXPECT_EQ(undo.StepAt(undo.Head())->Label(), "tMove");
  Edit(group, "G");
  Edit(member, "M");
  UndoOnce();
  EXPECT_EQ(StoredForm(group), groupBefore);
  EXPECT_EQ(StoredForm(member), memberBefore);
  EXPECT_EQ(restored, (std::vector<StreamItem*>{&group, &member}));
}

// Each byte is i * 7 cut to 8 bits, so i = 40 gives 280 - 256 = 24. The pixels are zeroed after
// AddStep, yet the undo writes back the kept values, so the step holds its own copy.
TEST_F(UndoManagerTest, UndoWritesBackTheImagePixels) {
  std::vector<std::byte> pixels(64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::byte>(i * 7);
  undo.AddStep(3, pixels, "Image Action");
  const std::vector<std::byte> kept = pixels;
  pixels.assign(pixels.size(), std::byte{0});
  UndoOnce();
  EXPECT_EQ(imageSlot, 3u);
  EXPECT_EQ(imagePixels, kept);
}

// ForgetItem runs before the item is freed, so the ring keeps only the stored bytes. The undo
// passes those bytes to AddStoredItem, and the new item must match the old one byte for byte.
TEST_F(UndoManagerTest, UndoOfADeletionAddsTheStoredItemBack) {
  auto item = std::make_unique<SmallItem>(MakeItem("Loft2"));
  const std::vector<std::byte> before = StoredForm(*item);
  undo.SaveDeletedItem(*item, "Delete");
  undo.ForgetItem(item.get());
  item.reset();
  UndoOnce();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(StoredForm(*added.front()), before);
}

// SaveCreated takes only a number and labels its step "Create". Undoing it asks the context to
// remove that number.
TEST_F(UndoManagerTest, UndoOfACreationRemovesTheItemByItsNumber) {
  undo.SaveCreated(7);
  EXPECT_EQ(undo.StepAt(undo.Head())->Label(), "Create");
  UndoOnce();
  EXPECT_EQ(removed, std::vector<int32_t>{7});
}

// Trace: 1 and 2 are pushed. One undo removes 2 and drops its step. Then 3 is pushed, so the ring
// holds 1 and 3. The four undos remove 3 and then 1, and the last two find nothing, giving {2, 3,
// 1}.
TEST_F(UndoManagerTest, UndoneStepsAreGoneSoThereIsNoRedo) {
  undo.SaveCreated(1);
  undo.SaveCreated(2);
  UndoOnce();
  undo.SaveCreated(3);
  for (int i = 0; i < 4; ++i) UndoOnce();
  EXPECT_EQ(removed, (std::vector<int32_t>{2, 3, 1}));
}

// After Clear, Count still reports 2, but the undo finds no step. It removes nothing and marks no
// view.
TEST_F(UndoManagerTest, ClearEmptiesThePlacesButKeepsTheCount) {
  undo.SaveCreated(1);
  undo.SaveCreated(2);
  undo.Clear();
  EXPECT_EQ(undo.Count(), 2);
  UndoOnce();
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(dirtyMarks, 0);
}

// One row per case: the verb sent, whether the selection holds an item, and the number of steps
// expected.
struct VerbCase {
  std::string verb;
  bool selected;
  int pushed;
};

// Only the exact-case SaveEditItem and SaveSelection push a step, and only when an object is
// selected. "Undo" pushes nothing, and the lower-case spelling is not recognised. A fresh ring per
// case keeps counts from adding up, while the fixture remains the context.
TEST_F(UndoManagerTest, VerbsSaveOnlyWithASelectedObject) {
  const VerbCase cases[] = {
      {"SaveEditItem", true, 1},   {"SaveSelection", true, 1}, {"SaveEditItem", false, 0},
      {"SaveSelection", false, 0}, {"Undo", true, 0},          {"saveselection", true, 0},
  };
  SmallItem item = MakeItem("Item");
  for (const VerbCase& c : cases) {
    SCOPED_TRACE(c.verb + (c.selected ? " selected" : " none"));
    UndoManager ring(*this);
    selection = c.selected ? std::vector<StreamItem*>{&item} : std::vector<StreamItem*>{};
    ring.HandleCommand(c.verb, "label");
    EXPECT_EQ(ring.Count(), c.pushed);
  }
}

// The command is split at colons into target, verb and label. The ring is registered under
// GetName(), so that name must equal "UndoManager" for the request to arrive. The label SubD shows
// that the last field becomes the step's label.
TEST_F(UndoManagerTest, RequestsByCommandLineReachTheRing) {
  CommandRouter router;
  router.RegisterTarget(undo.GetName(), &undo);
  SmallItem item = MakeItem("Item");
  selection = {&item};
  router.SendCommand("!UndoManager:SaveEditItem:SubD");
  ASSERT_EQ(undo.Count(), 1);
  EXPECT_EQ(undo.StepAt(undo.Head())->Label(), "SubD");
  EXPECT_TRUE(undo.StepAt(undo.Head())->RefersTo(&item));
}

// Two steps refer to the item. After ForgetItem, both undos still run and mark the views, but
// neither touches the freed item.
TEST_F(UndoManagerTest, ForgottenItemIsNeverTouchedAgain) {
  auto item = std::make_unique<SmallItem>(MakeItem("Gone"));
  undo.SaveItem(*item, "Move");
  selection = {item.get()};
  undo.SaveSelection("Move");
  undo.ForgetItem(item.get());
  item.reset();
  UndoOnce();
  UndoOnce();
  EXPECT_TRUE(restored.empty());
  EXPECT_EQ(dirtyMarks, 2);
}

// The item step refers only to a, and the deletion step refers to b. A creation step holds just a
// number, so it refers to no item, and nullptr never matches any step.
TEST_F(UndoManagerTest, StepsReferToTheItemsTheyHold) {
  SmallItem a = MakeItem("A");
  SmallItem b = MakeItem("B");
  undo.SaveItem(a, "x");
  const UndoStep* itemStep = undo.StepAt(undo.Head());
  undo.SaveDeletedItem(b, "Delete");
  const UndoStep* deletedStep = undo.StepAt(undo.Head());
  undo.SaveCreated(4);
  const UndoStep* createdStep = undo.StepAt(undo.Head());
  EXPECT_TRUE(itemStep->RefersTo(&a));
  EXPECT_FALSE(itemStep->RefersTo(&b));
  EXPECT_TRUE(deletedStep->RefersTo(&b));
  EXPECT_FALSE(createdStep->RefersTo(&a));
  EXPECT_FALSE(itemStep->RefersTo(nullptr));
}

// A null step is dropped without moving the head or raising the count.
TEST_F(UndoManagerTest, MissingStepIsIgnored) {
  undo.PushStep(nullptr, "nothing");
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(undo.Head(), 0);
}

}  // namespace
