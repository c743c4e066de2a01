// Tests of the registry-shaped settings store.
#include "platform/settings/settings_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_folder.h"

namespace platform {
namespace {

// Points KELPA_CONFIG_DIR at a per-test folder, overwriting any value already set. The folder is
// removed before each test as well as after, so leftovers from an interrupted run cannot leak into
// it.
class SettingsKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::TestFolderPath("settings");
    std::filesystem::remove_all(folder_);
    setenv("KELPA_CONFIG_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KELPA_CONFIG_DIR");
    std::filesystem::remove_all(folder_);
  }
  // Returns user.ini as text, or an empty string when the file does not exist.
  std::string UserFileText() const {
    std::ifstream in(folder_ / "user.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};

TEST_F(SettingsKeyTest, FolderFollowsEnvironmentOverride) { EXPECT_EQ(SettingsFolder(), folder_); }

// The created flag reports whether Create made the key. A second Create that differs only in case
// finds the same key and reports false. Parent keys exist as soon as a descendant does.
TEST_F(SettingsKeyTest, OpenFailsForMissingKeyAndCreateMakesIt) {
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa"));
  bool created = false;
  ASSERT_TRUE(SettingsKey::Create(SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa", &created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(SettingsKey::Create(SettingsRoot::CurrentUser, "software\\VANTREL\\kelpa", &created));
  EXPECT_FALSE(created);
  EXPECT_TRUE(SettingsKey::Open(SettingsRoot::CurrentUser, "Software\\Vantrel"));
  EXPECT_TRUE(SettingsKey::Open(SettingsRoot::CurrentUser, "Software"));
}

// Key paths and value names match without regard to case. 0xDEADBEEF uses all 32 bits of the
// value.
TEST_F(SettingsKeyTest, ValuesSurviveReopenWithAnyCase) {
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "Software\\Vantrel\\Kelpa");
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->WriteDword("Window Width", 0xDEADBEEF));
  EXPECT_TRUE(key->WriteString("Last File", "objects\\default.klp"));
  auto again = SettingsKey::Open(SettingsRoot::CurrentUser, "SOFTWARE\\vantrel\\KELPA");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ReadDword("window width"), 0xDEADBEEFu);
  EXPECT_EQ(again->ReadString("LAST FILE"), "objects\\default.klp");
}

// Every value has a kind. Reading it as the other kind gives an empty result, the same as reading
// a value that does not exist.
TEST_F(SettingsKeyTest, ReadOfWrongKindOrMissingValueIsEmpty) {
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->WriteString("text", "12"));
  ASSERT_TRUE(key->WriteDword("number", 12));
  EXPECT_FALSE(key->ReadDword("text"));
  EXPECT_FALSE(key->ReadString("number"));
  EXPECT_FALSE(key->ReadDword("absent"));
  EXPECT_FALSE(key->ReadString("absent"));
}

TEST_F(SettingsKeyTest, AwkwardNamesAndTextsRoundTrip) {
  auto key = SettingsKey::Create(SettingsRoot::ClassesRoot, "CLSID\\{3D0B0001-1111-2222-3333-444455556666}");
  ASSERT_TRUE(key);
  // The names cover the empty name, characters that mean something in ini syntax, surrounding
  // spaces, a percent escape, "@" and an empty text. The count of names proves none of them
  // collide, for example the empty name and "@".
  const std::pair<std::string, std::string> cases[] = {
      {"", "default value"},
      {"=weird[name]", "line one\nline two"},
      {" padded ", "  spaces kept  "},
      {"%41", "percent is escaped, not decoded"},
      {"@", "at sign"},
      {"ThreadingModel", ""},
  };
  for (const auto& [name, text] : cases) ASSERT_TRUE(key->WriteString(name, text)) << name;
  for (const auto& [name, text] : cases) EXPECT_EQ(key->ReadString(name), text) << name;
  EXPECT_EQ(key->ValueNames().size(), std::size(cases));
}

TEST_F(SettingsKeyTest, RewritingKeepsOneValue) {
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->WriteDword("Count", 1));
  ASSERT_TRUE(key->WriteDword("count", 2));
  // A rewrite under a different case keeps the first spelling. Deleting a value that is already
  // gone returns false.
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"Count"});
  EXPECT_EQ(key->ReadDword("COUNT"), 2u);
  EXPECT_TRUE(key->DeleteValue("count"));
  EXPECT_FALSE(key->ReadDword("Count"));
  EXPECT_FALSE(key->DeleteValue("count"));
}

TEST_F(SettingsKeyTest, SubKeysListOnlyImmediateChildren) {
  // "Rooted" shares its opening text with "Root" but is not a child of it. "B\\Deep" is listed
  // only as B.
  for (const char* path : {"Root\\A", "Root\\B\\Deep", "Root\\C", "Rooted\\X"}) {
    ASSERT_TRUE(SettingsKey::Create(SettingsRoot::LocalMachine, path)) << path;
  }
  auto root = SettingsKey::Open(SettingsRoot::LocalMachine, "root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->SubKeys(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SettingsKeyTest, DeleteRemovesKeyWithItsSubKeysOnly) {
  // Deleting A takes its subtree with it, but leaves AB, whose name merely begins the same way.
  // Deleting A a second time fails.
  for (const char* path : {"Root\\A\\Deep", "Root\\AB"}) {
    ASSERT_TRUE(SettingsKey::Create(SettingsRoot::CurrentUser, path));
  }
  EXPECT_TRUE(SettingsKey::Delete(SettingsRoot::CurrentUser, "root\\a"));
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "Root\\A"));
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "Root\\A\\Deep"));
  EXPECT_TRUE(SettingsKey::Open(SettingsRoot::CurrentUser, "Root\\AB"));
  EXPECT_FALSE(SettingsKey::Delete(SettingsRoot::CurrentUser, "Root\\A"));
}

TEST_F(SettingsKeyTest, WriteToDeletedKeyFails) {
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "Gone");
  ASSERT_TRUE(key);
  ASSERT_TRUE(SettingsKey::Delete(SettingsRoot::CurrentUser, "Gone"));
  // The handle outlives the deleted key. Writing through it fails, and the write does not bring
  // the key back.
  EXPECT_FALSE(key->WriteDword("x", 1));
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "Gone"));
}

TEST_F(SettingsKeyTest, RootsAreSeparate) {
  ASSERT_TRUE(SettingsKey::Create(SettingsRoot::ClassesRoot, ".klp"));
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, ".klp"));
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::LocalMachine, ".klp"));
}

TEST_F(SettingsKeyTest, RejectsPathsNamingNoKey) {
  // Rejected paths are those with no name, only separators, or characters used for section headers
  // and line ends in the stored file.
  for (const char* path : {"", "\\", "\\\\", "bad[group]", "line\nbreak"}) {
    EXPECT_FALSE(SettingsKey::Create(SettingsRoot::CurrentUser, path)) << path;
    EXPECT_FALSE(SettingsKey::Delete(SettingsRoot::CurrentUser, path)) << path;
  }
}

TEST_F(SettingsKeyTest, UnwritableFolderFailsWithoutLosingTheFile) {
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->WriteDword("kept", 7));
  const std::string before = UserFileText();
  // The folder is made read-only. When the process can still write, as a privileged user can, the
  // test cannot run and is skipped.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(folder_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_FALSE(key->WriteDword("new", 1));
  // Rights are restored before reading back, so the comparison and TearDown can reach the file.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  EXPECT_EQ(UserFileText(), before);
  EXPECT_EQ(key->ReadDword("kept"), 7u);
}

TEST_F(SettingsKeyTest, ABatchWritesItsChangesOnceWhenCommitted) {
  {
    SettingsBatch dropped(SettingsRoot::CurrentUser);
    // A batch dropped without Commit writes nothing, so user.ini is never created.
    ASSERT_TRUE(SettingsKey::Create(dropped, "Gone"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "user.ini"));

  SettingsBatch batch(SettingsRoot::CurrentUser);
  auto key = SettingsKey::Create(batch, "App\\Window");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->WriteDword("width", 640));
  ASSERT_TRUE(key->WriteString("title", "Kelpa"));
  ASSERT_TRUE(key->DeleteValue("title"));
  ASSERT_TRUE(SettingsKey::Create(batch, "App\\Recent"));
  ASSERT_TRUE(SettingsKey::Delete(batch, "App\\Recent"));
  // The batch reads its own changes; the file does not have them yet.
  EXPECT_EQ(key->ReadDword("width"), 640u);
  EXPECT_EQ(SettingsKey::Open(batch, "app")->SubKeys(), std::vector<std::string>{"Window"});
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "App\\Window"));
  // Commit stores only the net result. The title value was deleted and Recent was created then
  // deleted, so neither appears afterwards.
  ASSERT_TRUE(batch.Commit());
  auto stored = SettingsKey::Open(SettingsRoot::CurrentUser, "App\\Window");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ReadDword("width"), 640u);
  EXPECT_EQ(stored->ValueNames(), std::vector<std::string>{"width"});
  EXPECT_FALSE(SettingsKey::Open(SettingsRoot::CurrentUser, "App\\Recent"));
}

TEST_F(SettingsKeyTest, OnlyAChangeRewritesTheFile) {
  // A rewrite gives user.ini a new inode. An unchanged inode shows the file was not rewritten.
  // Repeating the same text, re-creating an existing key, and committing a batch with no net
  // change all leave it alone.
  const auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(stat((folder_ / "user.ini").c_str(), &info), 0);
    return info.st_ino;
  };
  auto key = SettingsKey::Create(SettingsRoot::CurrentUser, "K");
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->WriteString("name", "same"));
  const ino_t written = inode();
  ASSERT_TRUE(key->WriteString("name", "same"));
  ASSERT_TRUE(SettingsKey::Create(SettingsRoot::CurrentUser, "K"));
  SettingsBatch batch(SettingsRoot::CurrentUser);
  ASSERT_TRUE(SettingsKey::Open(batch, "K")->WriteString("name", "same"));
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(inode(), written);
  ASSERT_TRUE(key->WriteString("name", "other"));
  EXPECT_NE(inode(), written);
  EXPECT_EQ(key->ReadString("name"), "other");
}

TEST_F(SettingsKeyTest, MalformedStoredNumbersReadAsMissing) {
  std::filesystem::create_directories(folder_);
  // Numbers are stored as hexadecimal after "dword:", so 0000002a reads as 42. "xyz" is not
  // hexadecimal, nine digits exceed 32 bits, and an empty number also counts as missing.
  std::ofstream(folder_ / "user.ini") << "[K]\na=dword:xyz\nb=dword:123456789\nc=dword:\nd=dword:0000002a\n";
  auto key = SettingsKey::Open(SettingsRoot::CurrentUser, "K");
  ASSERT_TRUE(key);
  for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(key->ReadDword(name)) << name;
  EXPECT_EQ(key->ReadDword("d"), 42u);
}

}  // namespace
}  // namespace platform
