// The edit-item base, groups and edit curves: flags, factories, storage and their verbs.
#include "modelling/objects/edit_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "modelling/curves/beautify.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/helper_group.h"
#include "modelling/objects/scene_items.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "platform/geometry/ray.h"
#include "platform/math/angles.h"
#include "tests/modelling/item_document_helpers.h"
#include "tests/support/program_fixture.h"

namespace {

// Returns a curve item that owns the given points and is not in any scene, so a test can keep it
// or pass it to AddObject.
std::unique_ptr<EditCurve> CurveItem(std::vector<Vec3> points) {
  auto item = std::make_unique<EditCurve>();
  item->GetCurve().SetPoints(points);
  return item;
}

using WithScene = test_support::ModelTest;

TEST(EditItemFlags, SetLayerKeepsTheSceneMarks) {
  struct Case {
    uint32_t n;
    uint32_t layer;
  };
  // The expected layer is the low byte of n: 256 gives 0, 0xFFFFFFFF gives 255 and 0x1234567 gives
  // 0x67, while 37 stays 37 here.
  const Case cases[] = {{0, 0}, {5, 5}, {37, 37}, {255, 255}, {256, 0}, {0xFFFFFFFF, 255}, {0x1234567, 0x67}};
  for (const Case& c : cases) {
    EditCurve item;
    item.SetFlags(item_flags::kMarkOld | item_flags::kExcluded | 0xAB0000);
    item.SetLayer(c.n);
    EXPECT_EQ(item.GetLayer(), c.layer) << c.n;
    EXPECT_EQ(item.GetFlags() & ~item_flags::kLayerMask, item_flags::kMarkOld | item_flags::kExcluded) << c.n;
  }
}

TEST(EditItemFlags, FreshItemHasUnsetLinksAndEmptyBounds) {
  EditCurve item;
  // A new item has no item number and no parent, both -1, and starts out marked as changed.
  EXPECT_EQ(item.GetItemNumber(), -1);
  EXPECT_EQ(item.GetParentNumber(), -1);
  EXPECT_FALSE(item.HasBounds());
  EXPECT_TRUE(item.IsChanged());
  // Empty bounds are an inverted box, with min.x greater than max.x, and HasBounds reports false
  // until UpdateBounds runs on points.
  EXPECT_GT(item.BoundsMin().x, item.BoundsMax().x);
  item.GetCurve().SetPoints(std::vector<Vec3>{{1, 2, 3}, {-1, 5, 0}});
  item.UpdateBounds();
  EXPECT_TRUE(item.HasBounds());
  // Bounds are taken per axis over all points: x from -1 and 1, y from 2 and 5, z from 3 and 0.
  EXPECT_EQ(item.BoundsMin(), (Vec3{-1, 2, 0}));
  EXPECT_EQ(item.BoundsMax(), (Vec3{1, 5, 3}));
}

using EditItemFactory = test_support::ModelTest;

TEST_F(EditItemFactory, CreatesByClassId) {
  struct Case {
    uint32_t id;
    const char* tag;  // null: nothing is made
  };
  // Known class ids must give an item whose class tag, class id and type tag agree; zero and the
  // two other ids must give null.
  const Case cases[] = {
      {item_class::kEditCurve, "EDTCURVE"},
      {item_class::kHelperGroup, "HELPRGRP"},
      {item_class::kMergeGroup, "EDTCTMSH"},  // merge groups come back when a document is read
      {item_class::kEditMesh, "EDITMESH"},
      {item_class::kQMesh, "EDITQMESH"},
      {0, nullptr},
      {0x3D010001, nullptr},
      {0xED170009, nullptr},
  };
  for (const Case& c : cases) {
    auto item = EditItem::CreateByType(c.id);
    if (!c.tag) {
      EXPECT_EQ(item, nullptr) << std::hex << c.id;
      continue;
    }
    ASSERT_NE(item, nullptr) << std::hex << c.id;
    EXPECT_EQ(item->GetClassTag(), c.tag);
    EXPECT_EQ(item->GetClassId(), c.id);
    EXPECT_EQ(item->GetTypeTag(), c.id);
  }
}

// Stores the items one after another in an in-memory archive, then the raw tag bytes if a tag is
// given, with no body after them. The archive is closed before the bytes are taken.
std::vector<std::byte> FlatBytes(std::initializer_list<const EditItem*> items, std::string_view trailing_tag = {}) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  for (const EditItem* item : items) item->Write(ar);
  if (!trailing_tag.empty()) ar.WriteBytes(std::as_bytes(std::span(trailing_tag.data(), trailing_tag.size())));
  ar.Close();
  return file.bytes();
}

TEST_F(EditItemFactory, FlatFormatSkipsBodilessTagsAndStopsAtUnknownOnes) {
  auto curve = CurveItem({{1, 0, 0}, {2, 0, 0}, {3, 1, 0}});
  curve->SetAngle(1.5f);
  HelperGroup group;
  MergeGroup merge;
  // The stream holds a curve, a helper group, a merge group, the same curve again and then the
  // bare tag; five reads are made, one for each entry.
  MemoryFile file(FlatBytes({curve.get(), &group, &merge, curve.get()}, "EDITLIN?"));
  Archive ar(file, Archive::Mode::Load);
  std::vector<EditItem::FlatRead> statuses;
  for (int i = 0; i < 5; ++i) {
    auto result = EditItem::ReadFromArchive(ar);
    statuses.push_back(result.status);
    // Only entries with status Item carry an item, and each must be the curve with its three
    // points and the 1.5 angle.
    if (result.status == EditItem::FlatRead::Item) {
      auto* read = dynamic_cast<EditCurve*>(result.item.get());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetCurve().GetNumPoints(), 3);
      EXPECT_FLOAT_EQ(read->GetAngle(), 1.5f);
    }
  }
  using R = EditItem::FlatRead;
  // In the flat format both group kinds are read as Skipped, and the trailing tag, which no class
  // matches, gives Unknown.
  EXPECT_EQ(statuses, (std::vector<R>{R::Item, R::Skipped, R::Skipped, R::Item, R::Unknown}));
}

TEST(EditItemStorage, EveryKindRoundTripsByteForByteAloneAndGrouped) {
  item_document::Root root;
  auto group = std::make_unique<HelperGroup>();
  group->SetItemNumber(1);
  group->SetName("Body parts");
  group->SetFlag(item_flags::kClosedGroup, true);
  auto merge = std::make_unique<MergeGroup>();
  merge->SetItemNumber(2);
  merge->SetParentNumber(1);
  auto curve = CurveItem({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
  curve->SetDirection({0, 0, 1});
  curve->SetFreeDirection(false);
  curve->SetAngle(2.5f);
  root.items.push_back(std::move(group));
  root.items.push_back(std::move(merge));
  root.items.push_back(std::move(curve));

  // Checks byte-for-byte round trips for each item on its own and for the whole root; the merge
  // group points at the helper group through parent number 1.
  item_document::RoundTripEachAloneAndAll(root);
  const item_document::Root read = item_document::Read(item_document::Bytes(root));
  EXPECT_EQ(read.items[0]->GetName(), "Body parts");
  EXPECT_TRUE(read.items[0]->HasFlag80());
  EXPECT_EQ(read.items[1]->GetClassId(), item_class::kMergeGroup);
  EXPECT_EQ(read.items[1]->GetParentNumber(), 1);
  EXPECT_EQ(read.items[1]->GetItemNumber(), 2);
}

TEST(EditItemStorage, SceneMarksAreClearedOnEveryItemRead) {
  item_document::Root root;
  auto group = std::make_unique<HelperGroup>();
  group->SetFlags(item_flags::kSceneMarks | item_flags::kExcluded);
  root.items.push_back(std::move(group));
  // The scene marks written into the flags must be gone after the read, but kExcluded, stored with
  // them, is kept.
  const item_document::Root read = item_document::Read(item_document::Bytes(root));
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(read.items[0]->GetFlags() & item_flags::kSceneMarks, 0u);
  EXPECT_TRUE(read.items[0]->TestFlag(item_flags::kExcluded));
}

TEST(EditItemStorage, CurveBodyWithNonFiniteNumbersIsRefusedAndChangesNothing) {
  EditCurve source;
  source.SetAngle(1.0f);
  MemoryFile file;
  source.Save(file);
  auto bytes = file.bytes();
  const float nan = std::nanf("");
  // Offset 1 skips the first body byte, so the NaN overwrites the direction's x component as Save
  // wrote it.
  std::memcpy(bytes.data() + 1, &nan, 4);  // direction x
  EditCurve target;
  target.SetAngle(0.25f);
  MemoryFile damaged(bytes);
  // Load must throw before assigning anything: the target keeps its 0.25 angle and its default (1,
  // 0, 0) direction.
  EXPECT_THROW(target.Load(damaged), ArchiveError);
  EXPECT_FLOAT_EQ(target.GetAngle(), 0.25f);
  EXPECT_EQ(target.GetDirection(), (Vec3{1, 0, 0}));
}

TEST(EditItemStorage, GroupBodyIsFlagsAndNameAndSavingSetsTheNameBitForGood) {
  HelperGroup group;
  group.SetName("G");
  EXPECT_FALSE(group.TestFlag(item_flags::kFlatName));
  MemoryFile file;
  group.Save(file);
  // Saving sets kFlatName on the group itself, and the bit stays set after the save.
  EXPECT_TRUE(group.TestFlag(item_flags::kFlatName));
  // Four flag bytes, then a length byte of 1 and the single name character.
  const std::vector<std::byte> expected = {std::byte{0x10}, std::byte{0}, std::byte{0},
                                           std::byte{0},    std::byte{1}, std::byte{'G'}};
  EXPECT_EQ(file.bytes(), expected);
}

TEST(EditItemStorage, LinkPartBodyIsParentThenNumber) {
  ItemLinkPart link;
  link.SetLink(7);
  link.SetValue(-1);
  MemoryFile file;
  link.Save(file);
  // Parent link 7 and then value -1, each in four bytes with the low byte first: 07 00 00 00 and
  // FF FF FF FF.
  const std::vector<std::byte> expected = {std::byte{7},    std::byte{0},    std::byte{0},    std::byte{0},
                                           std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}};
  EXPECT_EQ(file.bytes(), expected);
  ItemLinkPart read;
  // Six bytes end inside the second field, so Load throws and the part keeps its unset link of -1.
  MemoryFile short_body(std::vector<std::byte>(expected.begin(), expected.begin() + 6));
  EXPECT_THROW(read.Load(short_body), ArchiveError);
  EXPECT_EQ(read.GetLink(), -1);
}

TEST(GroupNames, CountGroupsMadeSinceStartUp) {
  // Helper groups are named "Group" followed by a running count whose digits start at offset 5;
  // the temporary here uses up one count value.
  const int first = std::stoi(HelperGroup().GetName().substr(5));
  MergeGroup merge;
  const std::string merge_name = merge.GetName();
  ASSERT_EQ(merge_name.rfind("Merge Group", 0), 0u);
  // The merge group also advanced the helper groups' count.
  EXPECT_EQ(HelperGroup().GetName(), "Group" + std::to_string(first + 2));
  EXPECT_EQ(MergeGroup().GetName(), "Merge Group" + std::to_string(std::stoi(merge_name.substr(11)) + 1));
}

TEST(GroupCopies, CloneKeepsNameFlagsAndLinksForBothKinds) {
  for (bool merge : {false, true}) {
    // Both kinds are held through a HelperGroup pointer, so Clone must give back the dynamic class
    // and not only the base class.
    std::unique_ptr<HelperGroup> group = merge ? std::make_unique<MergeGroup>() : std::make_unique<HelperGroup>();
    group->SetName("Wheels");
    group->SetItemNumber(4);
    group->SetParentNumber(2);
    group->SetLayer(3);
    auto clone = group->Clone();
    EXPECT_EQ(clone->GetClassId(), group->GetClassId());
    EXPECT_EQ(clone->GetName(), "Wheels");
    EXPECT_EQ(clone->GetItemNumber(), 4);
    EXPECT_EQ(clone->GetParentNumber(), 2);
    EXPECT_EQ(clone->GetLayer(), 3u);
    // A group has no geometry, so a ray never hits it.
    EXPECT_EQ(clone->IntersectRay(Ray{{0, 0, 0}, {1, 0, 0}}).distance, kNoHit);
  }
}

TEST_F(WithScene, GroupBoundsCoverItsMembers) {
  auto* group = scene.AddObject(std::make_unique<HelperGroup>());
  auto* a = scene.AddObject(CurveItem({{0, 0, 0}, {1, 1, 1}}));
  auto* b = scene.AddObject(CurveItem({{-2, 0, 0}, {0, 3, 0}}));
  scene.AddObject(CurveItem({{50, 50, 50}, {60, 60, 60}}));
  a->SetParentNumber(group->GetItemNumber());
  b->SetParentNumber(a->GetItemNumber());
  // Member bounds are updated and the tree is rebuilt before the group's UpdateBounds, which takes
  // its box from the tree members.
  for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObject(i)->UpdateBounds();
  scene.RebuildGroupTree();
  group->UpdateBounds();
  EXPECT_EQ(group->BoundsMin(), (Vec3{-2, 0, 0}));
  // The union of a and b: x from -2 to 1, y from 0 to 3, z from 0 to 1; b counts through a, and
  // the curve at 50 to 60 is left out.
  EXPECT_EQ(group->BoundsMax(), (Vec3{1, 3, 1}));
}

using EditCurveItem = test_support::ModelTest;

TEST_F(EditCurveItem, AngleIsTheRemainderByTwoPi) {
  struct Case {
    float set, expected;
  };
  // 7 - 2π gives 0.7168147, a negative input keeps its sign, and NaN becomes 0.
  const Case cases[] = {{7.0f, 0.7168147f}, {1.0f, 1.0f}, {-7.0f, -0.7168147f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    EditCurve item;
    item.SetAngle(c.set);
    EXPECT_NEAR(item.GetAngle(), c.expected, 1e-5) << c.set;
  }
  EditCurve item;
  item.SetAngle(6.0f);
  item.AddHalfTurn();
  // 6 + π is past 2π, so it wraps to about 2.858.
  EXPECT_NEAR(item.GetAngle(), 6.0f + platform::kPi - platform::kTwoPi, 1e-5);
}

TEST_F(EditCurveItem, PicksTheNearestSegment) {
  auto item = CurveItem({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // A ray along -z through (4, 0.5): 0.5 from the first segment, 10 units down the ray.
  const PickHit hit = item->IntersectRay(Ray{{4, 0.5f, 10}, {0, 0, -2}});
  EXPECT_NEAR(hit.distance, 0.5f, 1e-5);
  // The parameter is 10 though the direction has length 2, so it is measured in distance along the
  // ray, not in multiples of the direction.
  EXPECT_NEAR(hit.parameter, 10.0f, 1e-5);
  // A curve with no points gives kNoHit.
  EXPECT_EQ(EditCurve().IntersectRay(Ray{{0, 0, 0}, {1, 0, 0}}).distance, kNoHit);
}

TEST_F(WithScene, CurveVerbsBuildAndCutTheStroke) {
  EditCurve& c = scene.GetScratchCurve();
  EXPECT_TRUE(c.TestFlag(item_flags::kExcluded));
  auto send = [&c](const char* verb, const char* args) { c.GetCommandTarget().HandleCommand(verb, args); };
  send("Drawing", "Prepare2D");
  // Map drawing is a class-wide state, so it is checked through the static IsMapDrawing, and
  // CleanUp must turn it off again.
  EXPECT_TRUE(EditCurve::IsMapDrawing());
  EXPECT_FALSE(c.TestFlag(item_flags::kExcluded));
  for (int i = 0; i < 8; ++i) send("AddPoint", (std::to_string(i) + ",0,0").c_str());
  send("AddPoint", "7,0,0");  // repeats the last point: ignored
  EXPECT_EQ(c.GetCurve().GetNumPoints(), 8);
  send("RuleStart", "1");
  send("RuleEnd", "4");
  // RuleEnd removes the points strictly between the rule start and end: with start 1 and end 4,
  // points 2 and 3 go, so 8 becomes 6.
  EXPECT_EQ(c.GetCurve().GetNumPoints(), 6);
  send("RuleEnd", "3");  // the rule start left by the last one
  // With the same start 1 and end 3, only point 2 goes, so 6 becomes 5.
  EXPECT_EQ(c.GetCurve().GetNumPoints(), 5);
  send("Drawing", "Sideways");  // unknown argument: nothing
  EXPECT_TRUE(EditCurve::IsMapDrawing());
  send("Drawing", "CleanUp");
  EXPECT_FALSE(EditCurve::IsMapDrawing());
  EXPECT_TRUE(c.TestFlag(item_flags::kExcluded));
  send("SetName", "ignored");
  send("SetLayer", "3");
  // On the scratch curve the layer verb has no effect and the layer stays 0.
  EXPECT_EQ(c.GetLayer(), 0u);
  send("AddPoint", "nan,inf,1e39");  // non-finite text reads as 0
  const Vec3 last = c.GetCurve().GetPoint(c.GetCurve().GetNumPoints() - 1);
  EXPECT_TRUE(std::isfinite(last.x) && std::isfinite(last.y) && std::isfinite(last.z));
  send("Trim", "4294967295");  // far beyond the last point: clamped, never a negative count
  EXPECT_GE(c.GetCurve().GetNumPoints(), 1);
  // Five points along x give Move a known first point to check.
  c.GetCurve().SetPoints(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  send("SetFreeDir", "0,1,0");
  EXPECT_EQ(c.GetDirection(), (Vec3{0, 1, 0}));
  EXPECT_TRUE(c.HasFreeDirection());
  send("Move", "1,2,3");
  // Move shifts every point by (1, 2, 3), so (0, 0, 0) becomes (1, 2, 3), and it also clears the
  // free-direction state set just before.
  EXPECT_FALSE(c.HasFreeDirection());
  EXPECT_EQ(c.GetCurve().GetPoint(0), (Vec3{1, 2, 3}));
}

TEST_F(EditCurveItem, BeautifyNamesTheChosenShape) {
  // Five points with a 0.001 jitter in y are almost on a line, so Beautify picks a line, names it
  // "B_LINE" and keeps two points.
  auto item = CurveItem({{0, 0, 0}, {1, 0.001f, 0}, {2, 0, 0}, {3, 0.001f, 0}, {4, 0, 0}});
  EXPECT_EQ(item->Beautify(), "B_LINE");
  EXPECT_EQ(item->GetCurve().GetNumPoints(), 2);
  // The status text starts with a space, then "Beautify Error: ".
  EXPECT_EQ(item->GetBeautifyStatus().rfind(" Beautify Error: ", 0), 0u);
  item->BeautifyAs(static_cast<int>(BeautifyKind::BezierCurve));
  // Forcing the Bezier kind resamples the curve to 32 points.
  EXPECT_EQ(item->GetCurve().GetNumPoints(), 32);
}

TEST_F(WithScene, ItemVerbsActOnTheWholeSelectionGroup) {
  auto* group = scene.AddObject(std::make_unique<HelperGroup>());
  auto* member = scene.AddObject(CurveItem({{0, 0, 0}, {1, 0, 0}}));
  auto* outsider = scene.AddObject(CurveItem({{0, 5, 0}, {1, 5, 0}}));
  member->SetParentNumber(group->GetItemNumber());
  scene.RebuildGroupTree();
  scene.SetSelected(group);
  // Verbs are sent to the selected group and reach the group and its tree members, but not the
  // curve outside it.
  auto send = [group](const char* verb, const char* args) { group->GetCommandTarget().HandleCommand(verb, args); };

  send("SetLayer", "4294967295");  // hostile: masked, the scene marks untouched
  // The layer is masked to 255 on the group and on the member, and the member's scene marks stay
  // clear.
  EXPECT_EQ(group->GetLayer(), 255u);
  EXPECT_EQ(member->GetLayer(), 255u);
  EXPECT_EQ(outsider->GetLayer(), 0u);
  EXPECT_EQ(member->GetFlags() & item_flags::kSceneMarks, 0u);

  send("SetHide", "1");
  EXPECT_TRUE(member->TestFlag(item_flags::kExcluded));
  EXPECT_FALSE(outsider->TestFlag(item_flags::kExcluded));

  send("Move", "0,0,2");
  EXPECT_EQ(static_cast<EditCurve*>(member)->GetCurve().GetPoint(1), (Vec3{1, 0, 2}));
  EXPECT_EQ(static_cast<EditCurve*>(outsider)->GetCurve().GetPoint(1), (Vec3{1, 5, 0}));

  scene.SetVectorB({0, 0, 0});  // no axis: rotating would flatten the geometry
  send("Rotate", "1.5");
  // With a zero axis, Rotate leaves the member's points as they were.
  EXPECT_EQ(static_cast<EditCurve*>(member)->GetCurve().GetPoint(1), (Vec3{1, 0, 2}));
  scene.SetVectorB({0, 0, 1});
  send("Rotate", "3.14159265");
  // A half turn about z takes the member's point at x = 1 to about x = -1.
  EXPECT_NEAR(static_cast<EditCurve*>(member)->GetCurve().GetPoint(1).x, -1, 1e-5);

  send("SetName", "Chassis");
  EXPECT_EQ(group->GetName(), "Chassis");
  send("ClosedGroup", "1");
  // SetName and ClosedGroup change the group itself; the closed state reads back through
  // HasFlag80.
  EXPECT_TRUE(group->HasFlag80());
}

}  // namespace
