// The scene's object list: group tree, numbering, clipboard, deletion, picking and walks.
#include "modelling/objects/scene_items.h"

#include <gtest/gtest.h>

#include <map>

#include "modelling/objects/edit_curve.h"
#include "modelling/objects/group_tree.h"
#include "modelling/objects/helper_group.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/geometry/ray.h"
#include "tests/support/program_fixture.h"

namespace {

class SceneTest : public test_support::ModelTest {
 protected:
  // A two-point curve item with the given numbers, at height y.
  EditCurve* AddCurve(int32_t number, int32_t parent, float y = 0) {
    // The numbers are set before AddObject, which keeps a given number; only an unnumbered item is
    // numbered on adding.
    auto item = std::make_unique<EditCurve>();
    item->GetCurve().SetPoints(std::vector<Vec3>{{0, y, 0}, {1, y, 0}});
    item->SetItemNumber(number);
    item->SetParentNumber(parent);
    // AddObject returns the stored pointer, which is the EditCurve made above.
    return static_cast<EditCurve*>(scene.AddObject(std::move(item)));
  }

  // The item number of the tree parent of every item (-1 for the root), keyed by item number.
  std::map<int32_t, int32_t> TreeParents() const {
    std::map<int32_t, int32_t> parents;
    const GroupTree& tree = scene.GetGroupTree();
    // Node 0 is the tree root and is skipped; each other node is keyed by its id and mapped to the
    // id of its parent node, so top-level items map to the root's id.
    for (int n = 1; n < tree.NodeCount(); ++n) parents[tree.Node(n).id] = tree.Node(tree.Node(n).parent).id;
    return parents;
  }
};

TEST_F(SceneTest, GroupTreeFollowsTheParentNumbers) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> items;  // (number, parent) in list order
    std::map<int32_t, int32_t> tree_parents;
  };
  // Worked cycles: with (1, 2) then (2, 1), item 1 goes under 2 and 2 stays at the root; with the
  // three-cycle 1→3→2→1, item 2 ends at the root. Item 5 waits for parent 9, which never comes, so
  // it stays at the root while 3 and 4 move under 1. Numbers past the item count and below zero
  // link just like small ones.
  const Case cases[] = {
      {"parent first", {{1, -1}, {2, 1}, {3, 2}}, {{1, -1}, {2, 1}, {3, 2}}},
      {"parent later waits under the root", {{3, 2}, {2, 1}, {1, -1}}, {{1, -1}, {2, 1}, {3, 2}}},
      {"missing parent sits at the root", {{1, 99}, {2, 1}}, {{1, -1}, {2, 1}}},
      {"a late parent takes all its waiting children and no others",
       {{3, 1}, {5, 9}, {4, 1}, {6, -1}, {1, -1}, {7, 5}},
       {{3, 1}, {5, -1}, {4, 1}, {6, -1}, {1, -1}, {7, 5}}},
      {"mutual parents: the later one holds the other", {{1, 2}, {2, 1}}, {{1, 2}, {2, -1}}},
      {"three-cycle stays a tree", {{1, 3}, {3, 2}, {2, 1}}, {{1, 3}, {3, 2}, {2, -1}}},
      {"numbers far past the item count and below zero",
       {{1000000, -1}, {5, 1000000}, {-7, 5}, {8, -7}, {2000000, 8}, {9, 2000000}},
       {{1000000, -1}, {5, 1000000}, {-7, 5}, {8, -7}, {2000000, 8}, {9, 2000000}}},
      {"a far number arriving late takes its waiting child",
       {{4, 3000000}, {3000000, -1}},
       {{4, 3000000}, {3000000, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the list between cases keeps numbers from one case out of the next.
    scene.DeleteAllObjects();
    for (auto [number, parent] : c.items) AddCurve(number, parent);
    scene.RebuildGroupTree();
    EXPECT_EQ(TreeParents(), c.tree_parents);
    // Each item gets one node, plus the root.
    EXPECT_EQ(scene.GetGroupTree().NodeCount(), static_cast<int>(c.items.size()) + 1);
  }
}

TEST_F(SceneTest, UnnumberedItemNeverSwallowsTopLevelItems) {
  AddCurve(1, -1);
  AddCurve(2, -1);
  auto loose = std::make_unique<EditCurve>();
  loose->GetCurve().SetPoints(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}});
  EditItem* raw = loose.get();
  GroupTree tree;
  std::vector<EditItem*> items = {scene.GetObject(0), scene.GetObject(1), raw};
  // A GroupTree built by hand from an unnumbered item (-1) and two top-level items, whose parent
  // numbers are also -1.
  tree.Rebuild(items);
  EXPECT_FALSE(tree.IsAncestor(raw, scene.GetObject(0)));
  // The -1 parent of the top-level items must not be matched to the unnumbered item's -1 number.
  EXPECT_FALSE(tree.IsAncestor(raw, scene.GetObject(1)));
  // Added to the scene it is numbered, so it can be a parent.
  scene.AddObject(std::move(loose));
  // One above the highest number already present, which is 2.
  EXPECT_EQ(raw->GetItemNumber(), 3);
}

TEST_F(SceneTest, AncestorTestIsStrict) {
  EditItem* a = AddCurve(1, -1);
  EditItem* b = AddCurve(2, 1);
  EditItem* c = AddCurve(3, 2);
  EditItem* d = AddCurve(4, -1);
  scene.RebuildGroupTree();
  EXPECT_TRUE(scene.IsAncestorInGroupTree(a, c));
  EXPECT_TRUE(scene.IsAncestorInGroupTree(b, c));
  EXPECT_FALSE(scene.IsAncestorInGroupTree(c, a));
  EXPECT_FALSE(scene.IsAncestorInGroupTree(a, a));
  EXPECT_FALSE(scene.IsAncestorInGroupTree(a, d));
  // Strict: an item is not its own ancestor. ItemsUnder lists only the descendants, in list order,
  // and not the item itself.
  EXPECT_EQ(scene.ItemsUnder(a), (std::vector<EditItem*>{b, c}));
}

TEST_F(SceneTest, DeepParentChainNeedsNoDeepStack) {
  constexpr int kDepth = 100000;
  // A chain 100000 deep, each item parented to the one before; the ancestor test, ItemsUnder and
  // DeleteSelection must all get through it.
  for (int i = 1; i <= kDepth; ++i) AddCurve(i, i - 1 == 0 ? -1 : i - 1);
  scene.RebuildGroupTree();
  EXPECT_TRUE(scene.IsAncestorInGroupTree(scene.GetObject(0), scene.GetObject(kDepth - 1)));
  EXPECT_EQ(scene.ItemsUnder(scene.GetObject(0)).size(), static_cast<size_t>(kDepth - 1));
  scene.SetSelected(scene.GetObject(0));
  scene.DeleteSelection();
  // DeleteSelection on the head of the chain removes the head and every item below it.
  EXPECT_EQ(scene.GetObjectCount(), 0);
}

TEST_F(SceneTest, NextItemNumberIsOneAboveTheHighest) {
  EXPECT_EQ(scene.NextItemNumber(), 1);
  AddCurve(1, -1);
  EditItem* top = AddCurve(7, -1);
  EXPECT_EQ(scene.NextItemNumber(), 8);
  scene.SetSelected(top);
  scene.DeleteSelected();
  // Once 7 is deleted the highest is 1, so the next number falls back to 2; with no items it is 1.
  EXPECT_EQ(scene.NextItemNumber(), 2);
}

TEST_F(SceneTest, CopyPutsTheSelectedFirstDetachedAndPasteRelinksTheMembers) {
  AddCurve(1, -1);
  EditItem* group = scene.AddObject(std::make_unique<HelperGroup>());  // number 2
  AddCurve(3, 2, 1);
  AddCurve(4, 3, 2);
  AddCurve(5, -1, 3);
  scene.RebuildGroupTree();
  scene.SetSelected(group);
  scene.Copy();
  // Copying the group takes the group and every item below it, item 3 and item 4, but not the
  // top-level items 1 and 5.
  ASSERT_EQ(scene.GetClipboardCount(), 3);
  EXPECT_EQ(scene.FirstSlotObject()->GetClassId(), item_class::kHelperGroup);
  // The selected item is in the first slot, with its parent link cleared to -1.
  EXPECT_EQ(scene.FirstSlotObject()->GetParentNumber(), -1);

  scene.Paste(false);
  ASSERT_EQ(scene.GetObjectCount(), 8);
  EditItem* pasted_group = scene.GetObject(5);
  EXPECT_EQ(scene.GetSelected(), pasted_group);
  EXPECT_EQ(pasted_group->GetItemNumber(), 6);
  EXPECT_EQ(scene.GetObject(6)->GetItemNumber(), 7);
  // The pasted copies get numbers 6, 7 and 8 from NextItemNumber, and their parent links are
  // rewritten to the new numbers: 3's copy points at 6 and 4's copy at 7.
  EXPECT_EQ(scene.GetObject(6)->GetParentNumber(), 6);
  EXPECT_EQ(scene.GetObject(7)->GetParentNumber(), 7);
  EXPECT_EQ(scene.ItemsUnder(pasted_group).size(), 2u);
  // The originals are untouched and no marks are left.
  EXPECT_EQ(scene.GetObject(2)->GetParentNumber(), 2);
  for (int i = 0; i < scene.GetObjectCount(); ++i)
    EXPECT_EQ(scene.GetObject(i)->GetFlags() & item_flags::kSceneMarks, 0u);
}

TEST_F(SceneTest, PastedUnnumberedItemIsNumberedAndAdoptsNothing) {
  AddCurve(1, -1);
  EditItem* original = AddCurve(2, -1);
  scene.SetSelected(original);
  scene.Copy();
  original->SetItemNumber(-1);  // an item that lost its number is copied
  scene.Copy();
  scene.Paste(false);
  scene.Paste(false);
  ASSERT_EQ(scene.GetObjectCount(), 4);
  for (int i = 2; i < 4; ++i) {
    // Each paste is numbered above zero and is top-level; the two pasted items have different
    // numbers.
    EXPECT_GT(scene.GetObject(i)->GetItemNumber(), 0);
    EXPECT_EQ(scene.GetObject(i)->GetParentNumber(), -1);
  }
  EXPECT_NE(scene.GetObject(2)->GetItemNumber(), scene.GetObject(3)->GetItemNumber());
  // Every item's tree node sits directly under the root (node 0), so the pasted item that was
  // copied unnumbered adopts no other item.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(scene.GetGroupTree().Node(scene.GetGroupTree().NodeOf(scene.GetObject(i))).parent, 0);
}

TEST_F(SceneTest, PastingACycleNeverMakesAnItemItsOwnAncestor) {
  // Items 1 and 2 name each other as parent, and item 3 names itself.
  EditItem* a = AddCurve(1, 2);
  AddCurve(2, 1);
  AddCurve(3, 3);  // its own parent
  scene.RebuildGroupTree();
  for (int round = 0; round < 3; ++round) {
    scene.SetSelected(round == 2 ? scene.GetObject(2) : a);
    scene.Copy();
    // The second round pastes mirrored, and the third copies the self-parented item.
    scene.Paste(round == 1);
  }
  const GroupTree& tree = scene.GetGroupTree();
  // After every paste the tree has one node per item plus the root, no item is its own ancestor,
  // and no descendant is an ancestor of its own ancestor.
  EXPECT_EQ(tree.NodeCount(), scene.GetObjectCount() + 1);
  for (int i = 0; i < scene.GetObjectCount(); ++i) {
    EditItem* x = scene.GetObject(i);
    EXPECT_FALSE(scene.IsAncestorInGroupTree(x, x));
    EXPECT_GE(tree.NodeOf(x), 1);
    for (EditItem* below : scene.ItemsUnder(x)) EXPECT_FALSE(scene.IsAncestorInGroupTree(below, x));
  }
}

TEST_F(SceneTest, MirrorPasteMirrorsInXAndInvertsEachItemsFlip) {
  EditItem* group = scene.AddObject(std::make_unique<HelperGroup>());
  EditCurve* a = AddCurve(2, 1, 1);
  EditCurve* b = AddCurve(3, 1, 2);
  b->SetFlag20(true);
  // Moves a to x from 2 to 3 so the mirror can be seen in its first point.
  a->GetCurve().SetPoints(std::vector<Vec3>{{2, 1, 0}, {3, 1, 0}});
  scene.RebuildGroupTree();
  scene.SetSelected(group);
  scene.Copy();
  scene.Paste(true);
  // The group (number 1) and its two members are pasted after the three originals, at places 3 to
  // 5.
  ASSERT_EQ(scene.GetObjectCount(), 6);
  auto* ma = static_cast<EditCurve*>(scene.GetObject(4));
  auto* mb = static_cast<EditCurve*>(scene.GetObject(5));
  EXPECT_EQ(ma->GetCurve().GetPoint(0), (Vec3{-2, 1, 0}));
  EXPECT_TRUE(ma->HasFlag20());
  // x is negated, (2, 1, 0) becomes (-2, 1, 0), and each copy's flag20 is the opposite of its
  // source's.
  EXPECT_FALSE(mb->HasFlag20());
}

TEST_F(SceneTest, DeletingAGroupDeletesItsMembersButAMemberAloneLeavesItsOwn) {
  EditItem* group = scene.AddObject(std::make_unique<HelperGroup>());
  EditItem* member = AddCurve(2, 1);
  AddCurve(3, 2);
  AddCurve(4, -1);
  scene.RebuildGroupTree();
  scene.SetSelected(member);
  // DeleteSelected removes only the selected item, so the count goes from 4 to 3.
  scene.DeleteSelected();
  EXPECT_EQ(scene.GetObjectCount(), 3);
  // The child of the deleted member moves up to the root.
  EXPECT_EQ(scene.GetGroupTree().Node(scene.GetGroupTree().NodeOf(scene.FindObjectById(3))).parent, 0);
  scene.FindObjectById(3)->SetParentNumber(1);
  scene.RebuildGroupTree();
  scene.SetSelected(group);
  // DeleteSelection removes the group together with item 3, now under it, leaves item 4 and clears
  // the selection.
  scene.DeleteSelection();
  ASSERT_EQ(scene.GetObjectCount(), 1);
  EXPECT_EQ(scene.GetObject(0)->GetItemNumber(), 4);
  EXPECT_FALSE(scene.HasSelection());
}

TEST_F(SceneTest, PickingSkipsHiddenItemsAndDeselectsOnAMiss) {
  EditCurve* near_hidden_layer = AddCurve(1, -1, 0.0f);
  EditCurve* near_hidden_byte = AddCurve(2, -1, 0.01f);
  // Three curves at y 0, 0.01 and 0.05, each crossed by the downward ray at x 0.5.
  EditCurve* visible = AddCurve(3, -1, 0.05f);
  near_hidden_layer->SetLayer(37);  // tested as layer 5
  // Layer 37 is tested as 37 & 31 = 5, and this mask clears bit 5, so the nearest curve is hidden
  // by its layer.
  scene.SetLayerMask(~(1u << 5));
  near_hidden_byte->SetHidden(true);
  const Ray down{{0.5f, 0, 10}, {0, 0, -1}};
  EXPECT_TRUE(scene.SelectEditItem(down));
  EXPECT_EQ(scene.GetSelected(), visible);
  // A second pick of the same already selected item returns false; a miss returns true and clears
  // the selection.
  EXPECT_FALSE(scene.SelectEditItem(down));
  const Ray miss{{0.5f, 0.2f, 10}, {0, 0, -1}};  // 0.15 from the nearest: not below 0.1
  EXPECT_TRUE(scene.SelectEditItem(miss));
  EXPECT_FALSE(scene.HasSelection());
}

TEST_F(SceneTest, UsedLayersAreMaskedToThirtyTwo) {
  AddCurve(1, -1)->SetLayer(37);
  AddCurve(2, -1)->SetLayer(255);
  const auto used = scene.MarkUsedLayers();
  EXPECT_EQ(used[5], 1);
  EXPECT_EQ(used[31], 1);
  // 37 marks slot 5 and 255 marks slot 31 (layer & 31), and only those two slots are set.
  EXPECT_EQ(std::count(used.begin(), used.end(), 1), 2);
}

TEST_F(SceneTest, SelectionWalkVisitsTheSelectedAndItsGroupInListOrder) {
  EditItem* a = AddCurve(1, -1);
  EditItem* b = AddCurve(2, 1);
  AddCurve(3, -1);
  EditItem* d = AddCurve(4, 2);
  scene.RebuildGroupTree();
  scene.SetSelected(a);
  // BeginObjectIteration resets the walk, and NextSelectionObject gives null when it ends.
  scene.BeginObjectIteration();
  std::vector<EditItem*> seen;
  while (EditItem* x = scene.NextSelectionObject()) seen.push_back(x);
  // The selected item and every item below it, with d reached through b, in list order; the
  // top-level item 3 is skipped.
  EXPECT_EQ(seen, (std::vector<EditItem*>{a, b, d}));
}

TEST_F(SceneTest, DeleteByNumberAndHideToggle) {
  EditItem* group = scene.AddObject(std::make_unique<HelperGroup>());
  EditItem* member = AddCurve(2, 1);
  member->SetFlag(item_flags::kExcluded, true);
  scene.RebuildGroupTree();
  scene.SetSelected(group);
  // The member is already excluded and the group is not; the toggle sets both, so it follows the
  // selected item's state rather than flipping each member's flag.
  scene.ToggleHide();
  EXPECT_TRUE(group->TestFlag(item_flags::kExcluded));
  EXPECT_TRUE(member->TestFlag(item_flags::kExcluded));
  scene.ToggleHide();
  EXPECT_FALSE(member->TestFlag(item_flags::kExcluded));
  // Deleting by item number removes the member, so lookup by that id gives null.
  scene.DeleteByNumber(2);
  EXPECT_EQ(scene.GetObjectCount(), 1);
  EXPECT_EQ(scene.FindObjectById(2), nullptr);
}

}  // namespace

#include "core/redraw.h"

namespace {

// Model changes leave their redraw flags and dirty-view marks for the next frame.
class RedrawRequests : public SceneTest {
 protected:
  // The redraw request and the dirty-view mask are shared global state, so they are cleared on
  // both sides of each test to keep one test from leaking into the next.
  void SetUp() override {
    SceneTest::SetUp();
    ClearRedraw();
    ViewDirtyMask::Clear();
  }
  void TearDown() override {
    ClearRedraw();
    ViewDirtyMask::Clear();
    SceneTest::TearDown();
  }
};

TEST_F(RedrawRequests, VerbsAndSceneChangesAskForTheirRedraws) {
  EditItem* group = scene.AddObject(std::make_unique<HelperGroup>());
  group->GetCommandTarget().HandleCommand("SetName", "Legs");
  // A name change through the verb asks for exactly the scene and panel redraws.
  EXPECT_EQ(g_redraw.requested, redraw::kScene | redraw::kPanels);
  ClearRedraw();
  scene.SetSelected(group);
  scene.Copy();
  scene.Paste(false);
  // A paste asks for every redraw.
  EXPECT_EQ(g_redraw.requested, redraw::kAll);
  ViewDirtyMask::Clear();
  scene.SelectEditItem(Ray{{0, 0, 5}, {0, 0, -1}});
  // The pick is a miss, since a group has no geometry, but it still marks at least one view dirty.
  EXPECT_NE(ViewDirtyMask::First(), 0u);
}

}  // namespace

#include "core/undo_manager.h"

namespace {

class UndoRingTest : public SceneTest {
 protected:
  // Counts the filled slots over the whole ring of kRingSize.
  int Steps() const {
    int n = 0;
    for (int i = 0; i < UndoManager::kRingSize; ++i) n += undo.StepAt(i) != nullptr;
    return n;
  }
  // Bound to the fixture's undo manager, so steps saved here are the ones the scene's deletions
  // act on.
  UndoManager& undo = wiring.undo;
};

TEST_F(UndoRingTest, DeletionsEmptyTheRingExceptUndoingACreation) {
  for (int i = 1; i <= 4; ++i) AddCurve(i, -1);
  scene.RebuildGroupTree();
  undo.SaveCreated(1);
  undo.SaveCreated(2);
  scene.DeleteByNumber(4);
  // Deleting by number leaves both creation steps in the ring.
  EXPECT_EQ(Steps(), 2);
  scene.SetSelected(scene.GetObject(0));
  scene.DeleteSelected();
  // DeleteSelected empties the ring and leaves one step of its own.
  EXPECT_EQ(Steps(), 1);  // only the step that restores the deleted item
  undo.SaveCreated(3);
  scene.SetSelected(scene.GetObject(0));
  scene.DeleteSelection();
  // DeleteSelection leaves no step at all.
  EXPECT_EQ(Steps(), 0);
}

// Objects named by another's material name: lathes "A", "B", "C" and "B" again, and a group "G".
class LinkedObjectTest : public UndoRingTest {
 protected:
  void SetUp() override {
    UndoRingTest::SetUp();
    // Lathes go to places 0 to 3 and the group "G" to place 4.
    for (const char* name : {"A", "B", "C", "B"}) AddLathe(name);
    auto group = std::make_unique<HelperGroup>();
    group->SetName("G");
    scene.AddObject(std::move(group));
  }
  EditItem* AddLathe(const std::string& name) {
    auto lathe = std::make_unique<LatheItem>();
    lathe->SetName(name);
    return scene.AddObject(std::move(lathe));
  }
  // Dereferences the item's mesh, so it is only called for the lathes at places 0 to 3.
  SceneObject& Surface(int index) { return *scene.GetObject(index)->GetMesh(); }
  // The list place of the item whose surface `object` is; -1 for none.
  int PlaceOf(const SceneObject& object) {
    // Compares surface pointers across the list, so it finds the place of the exact surface that
    // was resolved.
    for (int i = 0; i < scene.GetObjectCount(); ++i)
      if (scene.GetObject(i)->GetMesh() == &object) return i;
    return -1;
  }
};

TEST_F(LinkedObjectTest, AMaterialNameResolvesToTheFirstObjectWithThatNameAndASurface) {
  struct Case {
    const char* name;
    int object;        // list place of x
    const char* link;  // x's material name
    int resolved;      // list place of the object x resolves to
  };
  // The name resolves to the first object in list order that has both the name and a surface,
  // except that an object naming itself resolves to itself (place 3 with "B"). Unknown names, a
  // group without a surface and a name that differs only in case all fall back to the object
  // itself.
  const Case cases[] = {
      {"no material name", 0, "", 0},
      {"its own name", 0, "A", 0},
      {"another object", 0, "C", 2},
      {"two objects of that name: the first", 2, "B", 1},
      {"its own name though an earlier object has it", 3, "B", 3},
      {"a name nothing has", 0, "Nobody", 0},
      {"a group has the name but no surface", 0, "G", 0},
      {"names differ in case", 0, "c", 0},
  };
  for (const Case& c : cases) {
    SceneObject& x = Surface(c.object);
    x.SetSecondName(c.link);
    EXPECT_EQ(PlaceOf(scene.ResolveLinkedObject(x)), c.resolved) << c.name;
    EXPECT_EQ(PlaceOf(LinkedObjectOf(x)), c.resolved) << c.name;
    // FindLinkedItem gives null when the object resolves to itself, otherwise the item at the
    // resolved place.
    EXPECT_EQ(scene.FindLinkedItem(x), c.resolved == c.object ? nullptr : scene.GetObject(c.resolved)) << c.name;
    // Clears the name so each case starts without a link.
    x.SetSecondName("");
  }
}

TEST_F(LinkedObjectTest, ObjectsNamingEachOtherTakeOneStepEach) {
  Surface(0).SetSecondName("C");
  Surface(2).SetSecondName("A");
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(0)), &Surface(2));
  // Links are followed only one step, so two objects naming each other each resolve to the other.
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(2)), &Surface(0));
}

TEST_F(LinkedObjectTest, ADeletedObjectIsNoLongerFollowedAndOneMadeAgainIs) {
  Surface(0).SetSecondName("C");
  scene.SetSelected(scene.GetObject(2));
  scene.DeleteSelected();
  // Once C is deleted, A resolves to itself; the later B moves down to place 2.
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(0)), &Surface(0));
  const EditItem* again = AddLathe("C");
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(0)), scene.FindObjectByName("C")->GetMesh());
  // A new lathe named C is picked up again by both lookups.
  EXPECT_EQ(scene.FindLinkedItem(Surface(0)), again);
}

TEST_F(LinkedObjectTest, UndoingTheMaterialNameUndoesTheLink) {
  // The item is saved before the verb so that Undo can bring back its empty material name.
  undo.SaveItem(*scene.GetObject(0), "Material name");
  scene.GetObject(0)->GetCommandTarget().HandleCommand("SetMaterialName", "C");
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(0)), &Surface(2));
  undo.Undo();
  EXPECT_EQ(scene.GetObject(0)->GetMaterialName(), "");
  // With the name restored, the surface resolves to itself again.
  EXPECT_EQ(&scene.ResolveLinkedObject(Surface(0)), &Surface(0));
}

}  // namespace
