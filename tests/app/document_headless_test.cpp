// End-to-end document runs: a script builds a model and saves it, later runs open, repair and save again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/app/document_run_fixture.h"
#include "tests/support/flat_document_bytes.h"

namespace {

using DocumentHeadlessTest = DocumentRunFixture;

// ItemBytes skips the root body and the thumbnail, so only the saved items are compared: the
// lathe, line and loft, and the group that holds the lathe, must come through an open and a save
// unchanged.
TEST_F(DocumentHeadlessTest, ModelBuiltByScriptReopensAndSavesTheSameItems) {
  BuildModel();
  EXPECT_EQ(ItemTags("model.klp"), (std::vector<uint32_t>{kLathe, kLine, kLoft, kGroup}));

  const Result reopened = OpenAndSaveOnExit("model.klp", "again.klp");
  EXPECT_EQ(reopened.status, 0) << reopened.errors;
  // The "yes" that OpenAndSaveOnExit writes first in its answers is taken by this prompt, and the
  // save as again.klp follows from it.
  EXPECT_NE(reopened.errors.find("Do you wish to save changes before exit?"), std::string::npos);
  // ItemBytes returns an empty vector for a missing file or one without the "Kelp" start, so
  // without this check two failed saves would pass the equality below.
  EXPECT_FALSE(ItemBytes("again.klp").empty());
  EXPECT_EQ(ItemBytes("again.klp"), ItemBytes("model.klp"));
}

TEST_F(DocumentHeadlessTest, OlderFlatFormatSavedFromTheMenuOpensAgain) {
  BuildModel();
  // The menu's save dialog gets flat.klp, and "ok" answers the message that follows, the warning
  // checked below.
  const std::string answers = Write("flat_answers.txt", "file " + (folder_ / "flat.klp").string() + "\nok\n");
  const std::string events = Write("flat_events.txt", "menu 32778\n");
  const Result saved =
      Run("--headless --answers '" + answers + "' --events '" + events + "' '" + (folder_ / "model.klp").string() + "'",
          kNoLeakCheck);
  ASSERT_EQ(saved.status, 0) << saved.errors;
  EXPECT_NE(saved.errors.find("cannot be read back from the older format"), std::string::npos) << saved.errors;
  ASSERT_NE(Bytes("flat.klp").size(), 0u);
  // The flat file lacks the "Kelp" start that ItemBytes looks for, so its items are judged after
  // it has been reopened and saved again as from_flat.klp.
  EXPECT_NE(std::memcmp(Bytes("flat.klp").data(), "Kelp", 4), 0);

  const Result reopened = OpenAndSaveOnExit("flat.klp", "from_flat.klp");
  EXPECT_EQ(reopened.status, 0) << "a flat document read whole is no failure: " << reopened.errors;
  // The group does not come back through the flat format, so only the lathe, line and loft are
  // expected.
  EXPECT_EQ(ItemTags("from_flat.klp"), (std::vector<uint32_t>{kLathe, kLine, kLoft}));

  // The other order of the surface chunks that flat writers used reads the same.
  WriteBytes("reordered.klp", test_support::SurfaceChunksReordered(Bytes("flat.klp")));
  // A reorder that left the bytes as they were would make the comparison below prove nothing.
  ASSERT_NE(Bytes("reordered.klp"), Bytes("flat.klp"));
  const Result reordered = OpenAndSaveOnExit("reordered.klp", "from_reordered.klp");
  EXPECT_EQ(reordered.status, 0) << reordered.errors;
  // Both orders of the flat chunks must give byte-identical items once they are saved in the
  // current format.
  EXPECT_EQ(ItemBytes("from_reordered.klp"), ItemBytes("from_flat.klp"));
}

TEST_F(DocumentHeadlessTest, OpenOfAFileThatCannotBeReadLeavesTheModelAsItWas) {
  BuildModel();
  Write("garbage.klp", std::string(200, 'g'));
  // Open, the older-format open and merge, each given a file that cannot be read.
  const Result result = OpenAndSaveOnExit("model.klp", "after.klp", "menu 32848\nmenu 32777\nmenu 32841\nmenu 32848\n",
                                          "file {dir}/garbage.klp\nfile {dir}/garbage.klp\nfile {dir}/garbage.klp\n"
                                          "file {dir}/missing.klp\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  // Each of the three garbage files gives this ending once; the missing file gives the "Cannot
  // open" message checked next instead, so the count is three, not four.
  EXPECT_EQ(Occurrences(result.errors, "; the model is left as it was."), 3u) << result.errors;
  // What failed and why, with the path once.
  EXPECT_EQ(Occurrences(result.errors,
                        "dialog: Cannot open " + (folder_ / "missing.klp").string() + ": No such file or directory.\n"),
            1u)
      << result.errors;
  // After four failed reads, the exit save must still hold exactly the items of the model that was
  // opened first.
  EXPECT_EQ(ItemBytes("after.klp"), ItemBytes("model.klp"));
}

TEST_F(DocumentHeadlessTest, RootBodyShorterThanItsFieldsStillOpensEveryItem) {
  BuildModel();
  std::vector<char> bytes = Bytes("model.klp");
  // Word 12 is where the root body ends and the thumbnail begins, as ItemBytes reads it.
  const uint32_t body = Word(bytes, 12);
  // Three bytes of the format text's string are left.
  bytes.erase(bytes.begin() + 19, bytes.begin() + body);
  // Word 8 holds the whole length and word 12 the body's end, and both are rewritten so the
  // shortened root still points at the thumbnail, which now starts at 19; for a body that ended at
  // 60, 41 bytes go, and the total falls by 41 as well.
  const uint32_t total = static_cast<uint32_t>(bytes.size()), shortBody = 19;
  std::memcpy(bytes.data() + 8, &total, 4);
  std::memcpy(bytes.data() + 12, &shortBody, 4);
  WriteBytes("short.klp", bytes);
  const Result result = OpenAndSaveOnExit("short.klp", "again.klp");
  EXPECT_EQ(result.status, 0) << result.errors;
  // The missing root fields must not cost any item: the items saved again match the original's.
  EXPECT_EQ(ItemBytes("again.klp"), ItemBytes("model.klp"));
}

TEST_F(DocumentHeadlessTest, CutShortDocumentOpensKeepsEarlierItemsAndSaysSo) {
  BuildModel();
  const std::vector<char> whole = Bytes("model.klp");
  const std::vector<char> items = ItemBytes("model.klp");
  // The items start at whole.size() - items.size(), and word 8 of an item chunk is its length, the
  // same step that ItemTags takes; their sum is where the first item ends.
  const size_t firstItemEnd = whole.size() - items.size() + Word(items, 8);
  // Cut inside the second item.
  std::ofstream(folder_ / "cut.klp", std::ios::binary).write(whole.data(), static_cast<long>(firstItemEnd + 40));

  const Result opened = OpenAndSaveOnExit("cut.klp", "repaired.klp");
  EXPECT_EQ(opened.status, 1);
  EXPECT_NE(opened.errors.find("is damaged"), std::string::npos) << opened.errors;
  EXPECT_NE(opened.errors.find("could not be read whole"), std::string::npos) << opened.errors;
  const std::vector<uint32_t> tags = ItemTags("repaired.klp");
  // The cut falls 40 bytes into the second item, so the lathe before it is kept and its bytes must
  // match the original's exactly.
  ASSERT_GE(tags.size(), 1u);
  EXPECT_EQ(tags[0], kLathe);
  const std::vector<char> kept = ItemBytes("repaired.klp");
  const long firstItem = Word(items, 8);
  ASSERT_GE(static_cast<long>(kept.size()), firstItem);
  EXPECT_EQ(std::vector<char>(kept.begin(), kept.begin() + firstItem),
            std::vector<char>(items.begin(), items.begin() + firstItem));
}

// A document cut short is read up to the cut: the items before it are kept, the one it cuts through as far
// as it goes (unless the cut leaves it without a curve), and the message leads with what happened, then
// says where. Cut before any item, it leaves the model as it was.
TEST_F(DocumentHeadlessTest, ACutShortDocumentIsReadUpToTheCutAndTheMessageSaysWhatWasKept) {
  BuildModel();
  const std::vector<char> whole = Bytes("model.klp");
  const std::vector<char> items = ItemBytes("model.klp");
  // firstItem is the offset where the item chunks begin in the whole file, and firstItemEnd adds
  // the first item's length from its word 8.
  const size_t firstItem = whole.size() - items.size(), firstItemEnd = firstItem + Word(items, 8);
  struct Case {
    const char* name;
    size_t length;
    std::vector<uint32_t> kept;
    std::string said;
  };
  // The message gives the missing bytes against the whole length: with a cut at 100 bytes, it says
  // whole.size() - 100 of whole.size() bytes are missing.
  const std::string missing = std::to_string(whole.size());
  const Case cases[] = {
      {"inside the thumbnail",
       100,
       {},
       " is damaged, and nothing before the damage could be read; the model is left as it was."},
      {"inside the first item, after its curves",
       firstItemEnd - 8,
       {kLathe},
       " is damaged; it was read up to the damage, and 1 item was kept."},
      {"inside the second item",
       firstItemEnd + 40,
       {kLathe},
       " is damaged; it was read up to the damage, and 1 item was kept."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file name is rewritten for each case, each time from the first c.length bytes of
    // the whole file.
    WriteBytes("cut.klp", std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(c.length)));
    const Result opened = OpenAndSaveOnExit("cut.klp", "kept.klp");
    EXPECT_EQ(opened.status, 1) << "the command line's document was not read whole";
    const std::string said =
        "dialog: " + (folder_ / "cut.klp").string() + c.said +
        " The damage: chunk 0x706C654B at offset 0: cut short: " + std::to_string(whole.size() - c.length) + " of " +
        missing + " bytes are missing.\n";
    // In every case the damage is reported against the root chunk at offset 0, and the full
    // message must appear exactly once.
    EXPECT_EQ(Occurrences(opened.errors, said), 1u) << said << "in\n" << opened.errors;
    EXPECT_EQ(ItemTags("kept.klp"), c.kept);
    // Only the first Word(items, 8) - 8 bytes of the first item are compared, because the second
    // case cuts eight bytes before the item's end; what was kept past that point may differ from
    // the original.
    if (!c.kept.empty()) {
      const std::vector<char> kept = ItemBytes("kept.klp");
      const long first = Word(items, 8);
      ASSERT_GE(static_cast<long>(kept.size()), first - 8);
      EXPECT_TRUE(std::equal(items.begin(), items.begin() + first - 8, kept.begin()))
          << "the lathe's parts before the cut";
    }
  }
}

TEST_F(DocumentHeadlessTest, CancelledSaveAtExitKeepsTheProgramOpen) {
  BuildModel();
  // The first close's prompt gets "yes" and its save dialog "cancel", so nothing is saved and the
  // program must stay open; the second close's prompt gets "no", and the run ends with status 0.
  const std::string answers = Write("cancel_answers.txt", "yes\ncancel\nno\n");
  const std::string events = Write("cancel_events.txt", "close\nclose\n");
  const Result result =
      Run("--headless --answers '" + answers + "' --events '" + events + "' '" + (folder_ / "model.klp").string() + "'",
          kNoLeakCheck);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("The document was not saved, so the program stays open."), std::string::npos)
      << result.errors;
}

TEST_F(DocumentHeadlessTest, SavingToALinkKeepsTheLinkAndWritesTheFileItNames) {
  BuildModel();
  std::filesystem::create_directories(folder_ / "real");
  Write("real/target.klp", "the previous version");
  // The link's target is relative, so it resolves against the folder that holds linked.klp.
  std::filesystem::create_symlink("real/target.klp", folder_ / "linked.klp");
  const Result saved = OpenAndSaveOnExit("model.klp", "linked.klp");
  ASSERT_EQ(saved.status, 0) << saved.errors;
  // The save must write through the link rather than replace it with a plain file, and must leave
  // the text of its target as it was.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "linked.klp"));
  EXPECT_EQ(std::filesystem::read_symlink(folder_ / "linked.klp"), "real/target.klp");
  EXPECT_EQ(ItemTags("real/target.klp"), ItemTags("model.klp"));
}

TEST_F(DocumentHeadlessTest, AReadOnlyDocumentIsNotReplacedAndTheSaveSaysWhy) {
  BuildModel();
  Write("locked.klp", "the previous version");
  // The file is read-only for everyone, so the save has to fail and say so.
  std::filesystem::permissions(folder_ / "locked.klp", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  const std::string answers = Write("locked_answers.txt", "file " + (folder_ / "locked.klp").string() + "\nno\n");
  // The Save dialog gets locked.klp, and the close prompt then gets "no", so the run ends without
  // another save.
  const std::string events = Write("locked_events.txt", "command !Scene:File:Save\nclose\n");
  const Result result =
      Run("--headless --answers '" + answers + "' --events '" + events + "' '" + (folder_ / "model.klp").string() + "'",
          kNoLeakCheck);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Occurrences(result.errors, "dialog: The document was not saved to " + (folder_ / "locked.klp").string() +
                                           ": the file is read-only; the previous file is unchanged.\n"),
            1u)
      << result.errors;
  const std::vector<char> bytes = Bytes("locked.klp");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the previous version");
  // The mask perms::all limits the comparison to the permission bits; the failed save must not
  // have changed them.
  EXPECT_EQ(
      std::filesystem::status(folder_ / "locked.klp").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

}  // namespace
