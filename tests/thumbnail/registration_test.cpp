// Registration through the library's exports: the keys the file browser reads, and a clean removal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/com/extractor_class_id.h"
#include "platform/settings/settings_key.h"
#include "tests/thumbnail/document_writer_fixture.h"
#include "tests/thumbnail/loaded_library_fixture.h"

namespace {

using platform::SettingsKey;
using platform::SettingsRoot;

// The class key under CLSID, built from the extractor's class id text.
const std::string kClassKey = std::string("CLSID\\") + kKelpaFileExtractorClassIdText;
// The test expects the extractor's class id as the default value of this entry under the file
// type's shellex key.
const std::string kPreviewKey = ".klp\\shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";

class Registration : public ::testing::Test {
 protected:
  // Pointing KELPA_CONFIG_DIR at the fixture's temporary folder gives each test its own settings
  // store. The unwritable-store test shows the store follows this variable.
  void SetUp() override {
    setenv("KELPA_CONFIG_DIR", folder_.path().c_str(), 1);
    ASSERT_TRUE(library_.Loaded()) << library_.Error();
    // An empty error also means all four exports were found, because the library fixture sets an
    // error when one is missing.
    ASSERT_STREQ(library_.Error(), "");
    register_ = library_.registerServer;
    unregister_ = library_.unregisterServer;
  }

  void TearDown() override { unsetenv("KELPA_CONFIG_DIR"); }

  // Returns nullopt when the key does not exist. An empty name reads the key's default value.
  static std::optional<std::string> Value(const std::string& key, const std::string& name = "") {
    const auto opened = SettingsKey::Open(SettingsRoot::ClassesRoot, key);
    return opened ? opened->ReadString(name) : std::nullopt;
  }
  static bool Exists(const std::string& key) { return SettingsKey::Open(SettingsRoot::ClassesRoot, key).has_value(); }

  testdoc::TempFolder folder_;
  testdoc::LoadedThumbLibrary library_;
  DllRegistrationFunction register_ = nullptr;
  DllRegistrationFunction unregister_ = nullptr;
};

TEST_F(Registration, WritesTheClassProgIdsAndPreviewEntry) {
  ASSERT_EQ(register_(), platform::S_OK);
  const std::string classId = kKelpaFileExtractorClassIdText;
  const std::pair<std::string, std::string> expected[] = {
      {"ThumbKelpa.Extractor.1", "Extractor Class"},
      {"ThumbKelpa.Extractor.1\\CLSID", classId},
      {"ThumbKelpa.Extractor", "Extractor Class"},
      {"ThumbKelpa.Extractor\\CLSID", classId},
      {"ThumbKelpa.Extractor\\CurVer", "ThumbKelpa.Extractor.1"},
      {kClassKey, "Extractor Class"},
      {kClassKey + "\\ProgID", "ThumbKelpa.Extractor.1"},
      {kClassKey + "\\VersionIndependentProgID", "ThumbKelpa.Extractor"},
      {kClassKey + "\\TypeLib", kKelpaThumbWizTypeLibraryIdText},
      {kPreviewKey, classId},
  };
  // Each key's default value must match: the two ProgIDs, CurVer, the class key's ProgIDs, the
  // TypeLib and the preview entry.
  for (const auto& [key, value] : expected) EXPECT_EQ(Value(key), value) << key;
  EXPECT_TRUE(Exists(kClassKey + "\\Programmable"));
  EXPECT_EQ(Value(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  const auto module = Value(kClassKey + "\\InprocServer32");
  ASSERT_TRUE(module);
  // filesystem::equivalent compares the files themselves, so a different spelling of the library's
  // path still passes.
  EXPECT_TRUE(std::filesystem::equivalent(*module, KELPA_THUMB_LIBRARY)) << *module;
}

// A stray LocalServer32 subkey added between two registrations must vanish. The second
// registration therefore rebuilds the class key entirely instead of merging into it.
TEST_F(Registration, RegisteringTwiceReplacesTheClassKeyWhole) {
  ASSERT_EQ(register_(), platform::S_OK);
  auto stale = SettingsKey::Create(SettingsRoot::ClassesRoot, kClassKey + "\\LocalServer32");
  ASSERT_TRUE(stale);
  ASSERT_EQ(register_(), platform::S_OK);
  EXPECT_FALSE(Exists(kClassKey + "\\LocalServer32"));
  EXPECT_EQ(Value(kClassKey + "\\ProgID"), "ThumbKelpa.Extractor.1");
}

// Another handler under the same shellex key, the file type's own default value and another class
// under CLSID must all survive unregistering.
TEST_F(Registration, UnregisteringRemovesOnlyWhatItWrote) {
  // Entries of others under the shared keys must survive.
  auto other = SettingsKey::Create(SettingsRoot::ClassesRoot, ".klp\\shellex\\{00000000-1111-2222-3333-444444444444}");
  ASSERT_TRUE(other && other->WriteString("", "someone else"));
  auto type = SettingsKey::Open(SettingsRoot::ClassesRoot, ".klp");
  ASSERT_TRUE(type && type->WriteString("", "KelpaFile.Document"));
  ASSERT_TRUE(SettingsKey::Create(SettingsRoot::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-555555555555}"));

  ASSERT_EQ(register_(), platform::S_OK);
  ASSERT_EQ(unregister_(), platform::S_OK);

  for (const std::string& gone :
       {std::string("ThumbKelpa.Extractor.1"), std::string("ThumbKelpa.Extractor"), kClassKey, kPreviewKey}) {
    EXPECT_FALSE(Exists(gone)) << gone;
  }
  EXPECT_EQ(Value(".klp\\shellex\\{00000000-1111-2222-3333-444444444444}"), "someone else");
  EXPECT_EQ(Value(".klp"), "KelpaFile.Document");
  EXPECT_TRUE(Exists("CLSID\\{00000000-1111-2222-3333-555555555555}"));
}

// Unregistering before any registration must still succeed. After a full cycle, the emptied
// shellex key is removed, but the file type's key and CLSID remain.
TEST_F(Registration, UnregisteringLeavesNoEmptyKeysAndNeedsNoRegistration) {
  EXPECT_EQ(unregister_(), platform::S_OK) << "nothing registered yet";
  ASSERT_EQ(register_(), platform::S_OK);
  ASSERT_EQ(unregister_(), platform::S_OK);
  EXPECT_FALSE(Exists(".klp\\shellex"));
  EXPECT_TRUE(Exists(".klp")) << "the file type's key is shared with the program";
  EXPECT_TRUE(Exists("CLSID"));
}

// The store path is made a regular file, so no key can be created there. Registration must return
// SELFREG_E_CLASS instead of failing some other way.
TEST_F(Registration, UnwritableStoreFailsWithoutCrashing) {
  const std::filesystem::path file = folder_.path() / "not-a-folder";
  folder_.Write("not-a-folder", {1, 2, 3});
  setenv("KELPA_CONFIG_DIR", file.c_str(), 1);
  EXPECT_EQ(register_(), platform::SELFREG_E_CLASS);
}

}  // namespace
