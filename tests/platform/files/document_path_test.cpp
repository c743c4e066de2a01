// Tests of stored-path resolution against a small folder tree.
#include "platform/files/document_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/test_folder.h"

namespace platform {
namespace {

// SetUp builds a small tree in a fresh folder with mixed-case names, so that lookups which ignore
// case have something to find. TearDown removes the whole tree.
class DocumentPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = test_support::FreshTestFolder("paths");
    std::filesystem::create_directories(base_ / "Objects");
    std::filesystem::create_directories(base_ / "maps");
    std::ofstream(base_ / "Objects" / "Default.KLP") << "x";
    std::ofstream(base_ / "maps" / "white.jpg") << "x";
    std::ofstream(base_ / "KelpaScript.txt") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(base_); }
  std::filesystem::path base_;
};

TEST_F(DocumentPathTest, ResolvesStoredFormsBelowTheBase) {
  const struct {
    const char* stored;
    std::filesystem::path expected;
  } cases[] = {
      {"objects\\default.klp", "Objects/Default.KLP"},
      {"OBJECTS/DEFAULT.klp", "Objects/Default.KLP"},
      {"maps\\white.jpg", "maps/white.jpg"},
      {"c:\\KelpaScript.txt", "KelpaScript.txt"},
      {"C:\\kelpascript.TXT", "KelpaScript.txt"},
      {"\\kelpascript.txt", "KelpaScript.txt"},
      {"maps\\\\white.jpg", "maps/white.jpg"},
      {"objects\\new folder\\New.klp", "Objects/new folder/New.klp"},
      {"missing\\objects\\default.klp", "missing/objects/default.klp"},
  };
  // Stored paths may use either slash, any letter case, a drive prefix, a leading backslash or
  // doubled separators, and all of them resolve below the base. Each component is matched to an
  // existing entry ignoring case. Once a component is missing, it and the rest keep their stored
  // spelling, as the last two cases show.
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDocumentPath(c.stored, base_), (base_ / c.expected)) << c.stored;
  }
  // An empty stored path resolves to the base itself.
  EXPECT_EQ(ResolveDocumentPath("", base_), base_);
}

TEST_F(DocumentPathTest, NativeAbsolutePathStaysAbsolute) {
  const std::filesystem::path file = base_ / "Objects" / "Default.KLP";
  // A native absolute path ignores the base it is given, here a folder that does not exist.
  EXPECT_EQ(ResolveDocumentPath(file.string(), "/elsewhere"), file);
  // Case-insensitive matching applies to absolute paths too and gives the spelling found on disk.
  EXPECT_EQ(ResolveDocumentPath((base_ / "objects" / "default.klp").string(), "/elsewhere"), file);
}

TEST_F(DocumentPathTest, ExactSpellingWinsOverOtherCase) {
  // A second file that differs only in case forces a choice. An exact spelling wins, and with no
  // exact match this test expects WHITE.jpg.
  std::ofstream(base_ / "maps" / "WHITE.jpg") << "y";
  EXPECT_EQ(ResolveDocumentPath("maps\\WHITE.jpg", base_), base_ / "maps" / "WHITE.jpg");
  EXPECT_EQ(ResolveDocumentPath("maps\\white.jpg", base_), base_ / "maps" / "white.jpg");
  EXPECT_EQ(ResolveDocumentPath("maps\\White.jpg", base_), base_ / "maps" / "WHITE.jpg");
}

// Playback hands paths over without their blanks; the files keep theirs.
TEST_F(DocumentPathTest, PlayedPathsFindTheFileWhoseNameHasBlanks) {
  // ResolvePlayedPath compares names with blanks and tabs left out, so "mymaps" finds "my maps"
  // and "ab.jpg" finds the file whose name holds a tab.
  std::filesystem::create_directories(base_ / "my maps");
  std::ofstream(base_ / "my maps" / "Old Stone.jpg") << "x";
  std::ofstream(base_ / "maps" / "a\tb.jpg") << "x";
  const std::filesystem::path stone = base_ / "my maps" / "Old Stone.jpg";
  const struct {
    const char* text;
    std::filesystem::path played;  // what ResolvePlayedPath gives
    std::string existing;          // what ExistingFileName gives
  } cases[] = {
      {"mymaps\\OldStone.jpg", stone, stone.string()},
      {"MYMAPS/oldstone.JPG", stone, stone.string()},
      {"my maps/Old Stone.jpg", stone, "my maps/Old Stone.jpg"},
      {"maps\\ab.jpg", base_ / "maps" / "a\tb.jpg", (base_ / "maps" / "a\tb.jpg").string()},
      {"maps\\white.jpg", base_ / "maps" / "white.jpg", "maps\\white.jpg"},
      {"mymaps\\nostone.jpg", base_ / "my maps" / "nostone.jpg", "mymaps\\nostone.jpg"},
      {"nofolder\\OldStone.jpg", base_ / "nofolder" / "OldStone.jpg", "nofolder\\OldStone.jpg"},
  };
  // ExistingFileName gives the full found path only where the match needed blanks dropped. Text
  // that finds its file as written, or finds no file, comes back as given.
  for (const auto& c : cases) {
    EXPECT_EQ(ResolvePlayedPath(c.text, base_), c.played) << c.text;
    EXPECT_EQ(ExistingFileName(c.text, base_), c.existing) << c.text;
  }
  // A stored document path is not looked up without its blanks.
  EXPECT_EQ(ResolveDocumentPath("mymaps\\OldStone.jpg", base_), base_ / "mymaps" / "OldStone.jpg");
  // A native path played without its blanks.
  EXPECT_EQ(ExistingFileName((base_ / "mymaps" / "OldStone.jpg").string(), "/elsewhere"), stone.string());
}

TEST_F(DocumentPathTest, StoredFormIsRelativeWithBackslashesBelowTheBase) {
  // ToStoredPath makes a path below the base relative, with backslashes, and removes ".." steps. A
  // path outside the base is left as given.
  EXPECT_EQ(ToStoredPath(base_ / "Objects" / "Default.KLP", base_), "Objects\\Default.KLP");
  EXPECT_EQ(ToStoredPath(base_ / "maps" / ".." / "x.txt", base_), "x.txt");
  EXPECT_EQ(ToStoredPath("/tmp/other.klp", base_), "/tmp/other.klp");
}

TEST_F(DocumentPathTest, StoredFormResolvesBack) {
  const std::filesystem::path file = base_ / "maps" / "white.jpg";
  // A path that is stored and then resolved again must come back unchanged.
  EXPECT_EQ(ResolveDocumentPath(ToStoredPath(file, base_), base_), file);
}

}  // namespace
}  // namespace platform
