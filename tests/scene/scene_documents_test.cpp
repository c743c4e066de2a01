// The scene's file operations: open by name, merge, the flat fallback and the start-up registration.
#include <set>

#include "core/registry_key.h"
#include "tests/scene/scene_fixture.h"

namespace {

using SceneDocumentsTest = SceneFixture;

TEST_F(SceneDocumentsTest, OpenByNameTakesAnyCaseOfTheExtensionAndClearsTheSceneFirst) {
  MakeEachKind();
  const auto outline = Outline(scene_.Items());
  // The extension here is upper case; opening must still treat the file as a document.
  ASSERT_TRUE(scene_.SaveDocument(folder_ / "UPPER.KLP"));
  EXPECT_TRUE(scene_.OpenByName((folder_ / "UPPER.KLP").string()));
  EXPECT_EQ(Outline(scene_.Items()), outline);
  // Opening leaves nothing selected.
  EXPECT_FALSE(scene_.Items().HasSelection());
  // Another extension leaves the empty scene.
  EXPECT_TRUE(scene_.OpenByName((folder_ / "notes.doc").string()));
  // The scene was cleared before the unknown extension was tried, so it stays empty.
  EXPECT_EQ(scene_.Items().GetObjectCount(), 0);
  // A missing document is the one case shown here where OpenByName fails.
  EXPECT_FALSE(scene_.OpenByName((folder_ / "missing.klp").string()));
}

TEST_F(SceneDocumentsTest, OpenByNamePlaysAScriptOnAnEmptyScene) {
  MakeEachKind();
  // The scene registers itself before the script runs.
  scene_.RegisterSelf();
  const std::filesystem::path script = folder_ / "group.TXT";
  std::ofstream(script) << "SetListener:Scene\nCreate:Group\n";
  ASSERT_TRUE(scene_.OpenByName(script.string()));
  // Opening a script clears the scene but does not run the script yet.
  EXPECT_EQ(scene_.Items().GetObjectCount(), 0);
  // Plays at most ten lines, stopping as soon as playback ends.
  for (int line = 0; line < 10 && scene_.Router().IsPlaying(); ++line) scene_.Router().PlayNextLine();
  ASSERT_EQ(scene_.Items().GetObjectCount(), 1);
  EXPECT_EQ(scene_.Items().GetObject(0)->GetClassId(), item_class::kHelperGroup);
  EXPECT_FALSE(scene_.OpenByName((folder_ / "missing.txt").string()));
}

TEST_F(SceneDocumentsTest, MergingADocumentIntoItselfKeepsEachCopysGroupsApart) {
  MakeEachKind();
  // A second group holding the first one.
  scene_.HandleCommand("Create", "Group");
  const std::filesystem::path path = folder_ / "twice.klp";
  ASSERT_TRUE(scene_.SaveDocument(path));
  scene_.MergeDocumentFile(path);
  const SceneItems& items = scene_.Items();
  // Five items (four from MakeEachKind plus the outer group) become ten after merging into itself.
  ASSERT_EQ(items.GetObjectCount(), 10);
  std::set<int32_t> numbers;
  // Item numbers stay unique across originals and copies.
  for (int i = 0; i < 10; ++i) numbers.insert(items.GetObject(i)->GetItemNumber());
  EXPECT_EQ(numbers.size(), 10u);
  // For each copy at index 5 to 9 that has a parent, the parent must itself be a copy, never an
  // original.
  for (int i = 5; i < 10; ++i) {
    const int32_t parent = items.GetObject(i)->GetParentNumber();
    if (parent == -1) continue;
    const EditItem* owner = items.FindObjectById(parent);
    ASSERT_NE(owner, nullptr);
    const int index = [&] {
      for (int j = 0; j < 10; ++j)
        if (items.GetObject(j) == owner) return j;
      return -1;
    }();
    EXPECT_GE(index, 5) << "merged item " << i << " belongs to an old item";
  }
  // No item keeps any of the scene mark flags after the merge.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(items.GetObject(i)->GetFlags() & item_flags::kSceneMarks, 0u);
}

TEST_F(SceneDocumentsTest, FileWithoutTheMagicIsReadAsTheOlderFormat) {
  MakeEachKind();
  const std::filesystem::path path = folder_ / "old.klp";
  // The older format keeps three items, the group being dropped.
  ASSERT_TRUE(scene_.SaveOldFormat(path));
  scene_.Items().DeleteAllObjects();
  // OpenDocumentFile reports false here, yet the older reader still loads the three items.
  EXPECT_FALSE(scene_.OpenDocumentFile(path));
  EXPECT_EQ(scene_.Items().GetObjectCount(), 3);
}

TEST_F(SceneDocumentsTest, OpenAndOlderOpenThatCannotReadAFileKeepTheModel) {
  MakeEachKind();
  const std::vector<std::byte> before = DocumentBytes(scene_.Items());
  const int steps = scene_.GetUndoManager().Count();
  std::ofstream(folder_ / "text.klp") << std::string(64, 'a');
  std::ofstream(folder_ / "empty.klp");
  // A file with the magic but a header cut short.
  std::ofstream(folder_ / "torn.klp") << "Kelp\x01\0\0\0";
  // For every bad file, opening, both older reads and merging leave the model's bytes unchanged.
  for (const char* name : {"missing.klp", "text.klp", "empty.klp", "torn.klp"}) {
    const std::filesystem::path path = folder_ / name;
    scene_.OpenDocumentFile(path);
    EXPECT_EQ(DocumentBytes(scene_.Items()), before) << name;
    for (bool replace : {true, false}) {
      scene_.ReadOldFormat(path, replace);
      EXPECT_EQ(DocumentBytes(scene_.Items()), before) << name;
    }
    scene_.MergeDocumentFile(path);
    EXPECT_EQ(DocumentBytes(scene_.Items()), before) << name;
  }
  // Failed opens add no undo steps, and the head step is still there.
  EXPECT_EQ(scene_.GetUndoManager().Count(), steps);
  EXPECT_NE(scene_.GetUndoManager().StepAt(scene_.GetUndoManager().Head()), nullptr) << "the undo ring is kept";
}

TEST_F(SceneDocumentsTest, StartupRegistersTheExtractorAndWritesTheAssociationOnlyOnce) {
  using platform::SettingsRoot;
  // Startup writes the type, extension and extractor keys under the classes root.
  scene_.Startup();
  RegistryKey type(SettingsRoot::ClassesRoot, "Quillmar.Kelpa.3DModel", false);
  ASSERT_TRUE(type.IsOpen());
  EXPECT_EQ(type.ReadString("BasePath", nullptr), scene_.ProgramFolder().string());
  EXPECT_EQ(RegistryKey(SettingsRoot::ClassesRoot, ".klp", false).ReadString("", nullptr), "Quillmar.Kelpa.3DModel");
  EXPECT_EQ(RegistryKey(SettingsRoot::ClassesRoot, "ThumbKelpa.Extractor", false).ReadString("CurVer", nullptr),
            "ThumbKelpa.Extractor.1");
  const std::string command = "Quillmar.Kelpa.3DModel\\shell\\open\\command";
  // The open command and BasePath are changed by hand before a second start.
  RegistryKey(SettingsRoot::ClassesRoot, command, true).WriteString("", "changed");
  type.WriteString("BasePath", "/opt/kelpa");

  // The program started again.
  test_support::SceneWiring again;
  Scene& second = again.scene;
  second.Startup();
  // The second start takes its program folder from BasePath.
  EXPECT_EQ(second.ProgramFolder(), std::filesystem::path("/opt/kelpa"));
  // The hand-changed command survives the second start, so the association is not written again.
  EXPECT_EQ(RegistryKey(SettingsRoot::ClassesRoot, command, false).ReadString("", nullptr), "changed");
}

}  // namespace
