// The menu bar acting on the scene: object render options, mirror flags, groups, layouts.
#include "core/command_map.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Each test starts with the scene registered under its name and one lathe, made from the fixture's
// stroke, left selected; a fatal assertion here stops the test body from running.
class SceneMenuTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Menu items send their lines to the scene by name.
    scene_.RegisterSelf();
    DrawStroke();
    scene_.HandleCommand("Create", "Lathe");
    lathe_ = scene_.Items().GetSelected();
    ASSERT_NE(lathe_, nullptr);
  }
  EditItem* lathe_ = nullptr;
};

// The options are applied one after another to the same lathe, so each later option runs with the
// earlier ones still set; after "Select None" every option must report disabled.
TEST_F(SceneMenuTest, ObjectRenderOptionsFollowTheSelectionAndSendTheirLines) {
  const struct {
    int id;
    uint32_t flagBit;  // 0 for the hide flag
  } options[] = {{32911, 0}, {32956, 2}, {32957, 1}, {32958, 4}};
  for (const auto& option : options) {
    EXPECT_TRUE(UpdateCommand(scene_, option.id).enabled) << option.id;
    EXPECT_FALSE(UpdateCommand(scene_, option.id).checked) << option.id;
    ASSERT_TRUE(ExecuteCommand(scene_, option.id)) << option.id;
    EXPECT_TRUE(UpdateCommand(scene_, option.id).checked) << option.id;
    // Only the entry with flagBit 0 is checked through kExcluded; the others must set their bit in
    // the texture-map flags.
    if (option.flagBit == 0)
      EXPECT_TRUE(lathe_->TestFlag(item_flags::kExcluded));
    else
      EXPECT_NE(lathe_->GetTextureMapFlags() & option.flagBit, 0u) << option.id;
  }
  scene_.HandleCommand("Select", "None");
  for (const auto& option : options) EXPECT_FALSE(UpdateCommand(scene_, option.id).enabled) << option.id;
}

// Each item runs twice: the first run sets its flag and checks the menu entry, and the second run
// must clear the flag again.
TEST_F(SceneMenuTest, MirrorMenuItemsToggleTheirFlagsOnTheSelection) {
  const struct {
    int id;
    uint32_t flag;
  } items[] = {{32876, item_flags::kLocalMirror}, {32877, item_flags::kSymmetrical}};
  for (const auto& item : items) {
    ASSERT_TRUE(ExecuteCommand(scene_, item.id));
    EXPECT_TRUE(lathe_->TestFlag(item.flag)) << item.id;
    EXPECT_TRUE(UpdateCommand(scene_, item.id).checked) << item.id;
    ExecuteCommand(scene_, item.id);
    EXPECT_FALSE(lathe_->TestFlag(item.flag)) << item.id;
  }
}

// On the second pass the lathe is moved from the first new group to the second. RebuildGroupTree
// must run after SetParentNumber, or IsAncestorInGroupTree would not see the new parent.
TEST_F(SceneMenuTest, NewGroupsAreNumberedSoTheyCanBeParents) {
  for (int id : {32900, 32901}) {
    ASSERT_TRUE(ExecuteCommand(scene_, id));
    const EditItem* group = scene_.Items().GetSelected();
    ASSERT_NE(group, lathe_);
    EXPECT_NE(group->GetItemNumber(), -1);
    lathe_->SetParentNumber(group->GetItemNumber());
    scene_.Items().RebuildGroupTree();
    EXPECT_TRUE(scene_.Items().IsAncestorInGroupTree(group, lathe_)) << id;
  }
}

}  // namespace
