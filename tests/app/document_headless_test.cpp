// End-to-end document runs: a script builds a model and saves it, later runs open, repair and save again.
#include <cstring>
#include <vector>

#include "tests/app/kelpa_run_fixture.h"

namespace {

constexpr const char* kBuildScript =
    "SetListener:?ScratchCurve\n"
    "Drawing:Prepare\n"
    "AddPoint:1,0,0\nAddPoint:1.4,1,0\nAddPoint:1.1,2,0\nAddPoint:0.6,3,0\n"
    "SetListener:Scene\n"
    "Create:Lathe\n"
    "Create:Line\n"
    "Create:Loft\n"
    "Create:Group\n"
    "SelectItem:1\n"
    "SetParent:4\n"
    "SetListener:?SelectedObject\n"
    "SetLayer:2\n"
    "SetListener:Scene\n"
    "HideLayer:5\n"
    "File:Save\n";

uint32_t Word(const std::vector<char>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class DocumentHeadlessTest : public KelpaRunFixture {
 protected:
  std::vector<char> Bytes(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The bytes of every item chunk: what follows the root body and the thumbnail.
  std::vector<char> ItemBytes(const std::string& name) {
    const std::vector<char> bytes = Bytes(name);
    if (bytes.size() < 32 || std::memcmp(bytes.data(), "Kelp", 4) != 0) return {};
    const size_t thumbnail = Word(bytes, 12);
    const size_t items = thumbnail + Word(bytes, thumbnail + 8);
    return {bytes.begin() + static_cast<long>(std::min(items, bytes.size())), bytes.end()};
  }

  // Tag words of the item chunks.
  std::vector<uint32_t> ItemTags(const std::string& name) {
    const std::vector<char> items = ItemBytes(name);
    std::vector<uint32_t> tags;
    for (size_t at = 0; at + 16 <= items.size() && Word(items, at + 8) >= 16; at += Word(items, at + 8))
      tags.push_back(Word(items, at));
    return tags;
  }

  // Opens `document`, closes the program and answers the exit prompt by saving as `saveAs`.
  Result OpenAndSaveOnExit(const std::string& document, const std::string& saveAs) {
    const std::string answers = Write("exit_answers.txt", "yes\nfile " + (folder_ / saveAs).string() + "\n");
    const std::string events = Write("exit_events.txt", "close\n");
    return Run("--headless --answers '" + answers + "' --events '" + events + "' '" + (folder_ / document).string() +
               "'");
  }

  void BuildModel() {
    const std::string answers = Write("answers.txt", "file " + (folder_ / "model.klp").string() + "\n");
    const Result built = Run("--headless --answers '" + answers + "' '" + Write("build.txt", kBuildScript) + "'");
    ASSERT_EQ(built.status, 0) << built.errors;
  }
};

constexpr uint32_t kLathe = 0xED170001, kLine = 0xED170002, kLoft = 0xED170003, kGroup = 0xED170006;

TEST_F(DocumentHeadlessTest, ModelBuiltByScriptReopensAndSavesTheSameItems) {
  BuildModel();
  EXPECT_EQ(ItemTags("model.klp"), (std::vector<uint32_t>{kLathe, kLine, kLoft, kGroup}));

  const Result reopened = OpenAndSaveOnExit("model.klp", "again.klp");
  EXPECT_EQ(reopened.status, 0) << reopened.errors;
  EXPECT_NE(reopened.errors.find("Do you wish to save changes before exit?"), std::string::npos);
  EXPECT_FALSE(ItemBytes("again.klp").empty());
  EXPECT_EQ(ItemBytes("again.klp"), ItemBytes("model.klp"));
}

TEST_F(DocumentHeadlessTest, OlderFlatFormatSavedFromTheMenuOpensAgain) {
  BuildModel();
  const std::string answers = Write("flat_answers.txt", "file " + (folder_ / "flat.klp").string() + "\nok\n");
  const std::string events = Write("flat_events.txt", "menu 32778\n");
  const Result saved = Run("--headless --answers '" + answers + "' --events '" + events + "' '" +
                           (folder_ / "model.klp").string() + "'");
  ASSERT_EQ(saved.status, 0) << saved.errors;
  EXPECT_NE(saved.errors.find("cannot be read back from the older format"), std::string::npos) << saved.errors;
  ASSERT_NE(Bytes("flat.klp").size(), 0u);
  EXPECT_NE(std::memcmp(Bytes("flat.klp").data(), "Kelp", 4), 0);

  const Result reopened = OpenAndSaveOnExit("flat.klp", "from_flat.klp");
  EXPECT_EQ(reopened.status, 1) << "a flat file is not a whole document";
  EXPECT_EQ(ItemTags("from_flat.klp"), (std::vector<uint32_t>{kLathe, kLine, kLoft}));
}

TEST_F(DocumentHeadlessTest, CutShortDocumentOpensKeepsEarlierItemsAndSaysSo) {
  BuildModel();
  const std::vector<char> whole = Bytes("model.klp");
  const std::vector<char> items = ItemBytes("model.klp");
  const size_t firstItemEnd = whole.size() - items.size() + Word(items, 8);
  // Cut inside the second item.
  std::ofstream(folder_ / "cut.klp", std::ios::binary).write(whole.data(), static_cast<long>(firstItemEnd + 40));

  const Result opened = OpenAndSaveOnExit("cut.klp", "repaired.klp");
  EXPECT_EQ(opened.status, 1);
  EXPECT_NE(opened.errors.find("is damaged"), std::string::npos) << opened.errors;
  EXPECT_NE(opened.errors.find("could not be read whole"), std::string::npos) << opened.errors;
  const std::vector<uint32_t> tags = ItemTags("repaired.klp");
  ASSERT_GE(tags.size(), 1u);
  EXPECT_EQ(tags[0], kLathe);
  const std::vector<char> kept = ItemBytes("repaired.klp");
  const long firstItem = Word(items, 8);
  ASSERT_GE(static_cast<long>(kept.size()), firstItem);
  EXPECT_EQ(std::vector<char>(kept.begin(), kept.begin() + firstItem),
            std::vector<char>(items.begin(), items.begin() + firstItem));
}

TEST_F(DocumentHeadlessTest, CancelledSaveAtExitKeepsTheProgramOpen) {
  BuildModel();
  const std::string answers = Write("cancel_answers.txt", "yes\ncancel\nno\n");
  const std::string events = Write("cancel_events.txt", "close\nclose\n");
  const Result result = Run("--headless --answers '" + answers + "' --events '" + events + "' '" +
                            (folder_ / "model.klp").string() + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("The document was not saved, so the program stays open."), std::string::npos)
      << result.errors;
}

}  // namespace
