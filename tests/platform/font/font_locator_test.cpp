/*
 * Checks how LocateFont picks a file for a family and style. It wants the file named for the asked
 * style, else the family's regular file with synthesis flags set, else DejaVu, else any font file,
 * else a failure that names the family, the folders and a package. SetUp makes a fresh folder with
 * a nested subfolder for each test, and Add fills it with empty files before Locate runs.
 */
#include "platform/font/font_locator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_folder.h"

namespace platform {
namespace {

// A folder of empty files named like fonts: the locator only looks at names.
class FontLocatorTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::FreshTestFolder("font_locator");
    // Add writes paths such as nested/..., and std::ofstream does not create missing parent
    // directories.
    std::filesystem::create_directories(folder_ / "nested");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Add(const std::string& relative) { std::ofstream(folder_ / relative) << ""; }
  // The font found in the test's folder; a failure is reported and gives no file.
  LocatedFont Locate(const std::string& family, FontStyle style) {
    // Only the test's folder is passed, so the expectations depend only on the files Add made.
    Result<LocatedFont> found = LocateFont(family, style, {folder_});
    EXPECT_TRUE(found) << found.reason();
    return found ? found.value() : LocatedFont{};
  }

  std::filesystem::path folder_;
};

TEST_F(FontLocatorTest, PicksTheFilesOwnStyleByName) {
  // Other-Bold.ttf is a bold file of another family, and the bold-oblique file sits in the nested
  // folder.
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                           "nested/DejaVuSans-BoldOblique.ttf", "Other-Bold.ttf"}) {
    Add(name);
  }
  struct Case {
    FontStyle style;
    const char* file;
  };
  for (const Case& c :
       {Case{{false, false}, "DejaVuSans.ttf"}, Case{{true, false}, "DejaVuSans-Bold.ttf"},
        Case{{false, true}, "DejaVuSans-Oblique.ttf"}, Case{{true, true}, "DejaVuSans-BoldOblique.ttf"}}) {
    // The family is asked for with a space, while the files are named without one.
    const LocatedFont found = Locate("DejaVu Sans", c.style);
    EXPECT_EQ(found.file.filename(), c.file);
    EXPECT_FALSE(found.synthesiseBold);
    EXPECT_FALSE(found.synthesiseItalic);
  }
}

TEST_F(FontLocatorTest, MissingStyleFallsBackToRegularWithSynthesis) {
  // The family and the extension differ in case from the request.
  Add("Arial.TTF");
  const LocatedFont found = Locate("arial", {true, true});
  EXPECT_EQ(found.file.filename(), "Arial.TTF");
  EXPECT_TRUE(found.synthesiseBold);
  EXPECT_TRUE(found.synthesiseItalic);
}

TEST_F(FontLocatorTest, MissingFamilyFallsBackToDejaVuThenToAnyFont) {
  Add("nested/Zeta.otf");
  Add("Alpha-Regular.ttf");
  Add("notes.txt");
  // No Arial or DejaVu file exists yet, and notes.txt is not expected to be chosen.
  const LocatedFont any = Locate("Arial", {true, false});
  EXPECT_EQ(any.file.filename(), "Alpha-Regular.ttf");
  EXPECT_TRUE(any.synthesiseBold);

  // Once a DejaVu bold file exists it is expected over the other fonts, with no bold synthesis.
  Add("DejaVuSans-Bold.ttf");
  const LocatedFont dejaVu = Locate("Arial", {true, false});
  EXPECT_EQ(dejaVu.file.filename(), "DejaVuSans-Bold.ttf");
  EXPECT_FALSE(dejaVu.synthesiseBold);
}

TEST_F(FontLocatorTest, NothingFoundSaysWhereItLooked) {
  Add("readme.txt");
  // LocateFont is called directly because Locate would report the expected failure as an error.
  const Result<LocatedFont> none = LocateFont("Arial", {}, {folder_});
  ASSERT_FALSE(none);
  EXPECT_NE(none.reason().find("\"Arial\""), std::string::npos) << none.reason();
  EXPECT_NE(none.reason().find(folder_.string()), std::string::npos) << none.reason();
  EXPECT_NE(none.reason().find("fonts-dejavu-core"), std::string::npos) << none.reason();
}

}  // namespace
}  // namespace platform
