// Documents: layout, round trips, damaged and foreign files, the older flat format and safe saving.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "core/image_serializable.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/chunks/archive.h"
#include "platform/files/little_endian.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/flat_document_bytes.h"

namespace {

using DocumentIoTest = SceneFixture;

// Reads the 32-bit little-endian word starting at offset. The caller must keep offset + 4 within
// bytes.
uint32_t WordAt(const std::vector<std::byte>& bytes, size_t offset) {
  return LoadLittleEndian<uint32_t>(bytes.data() + offset);
}

// The header is 16 bytes: a four-byte magic, the word 1, the total file size, and the offset where
// the root's children start.
TEST_F(DocumentIoTest, EmptySceneWritesRootHeaderFieldsAndThumbnailOnly) {
  const std::vector<std::byte> bytes = DocumentBytes(scene_.Items());
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), "Kelp", 4), 0);
  EXPECT_EQ(WordAt(bytes, 4), 1u);
  EXPECT_EQ(WordAt(bytes, 8), bytes.size());
  const uint32_t body = WordAt(bytes, 12);
  EXPECT_EQ(static_cast<char>(bytes[16]), '\x0a');
  EXPECT_EQ(std::memcmp(bytes.data() + 17, "Kelpa3D1.5", 10), 0);
  // The one child is the 96 x 96 thumbnail and it ends the file.
  ASSERT_GE(bytes.size(), body + 16u);
  // Each child starts with its class id at +0 and its own total size at +8.
  EXPECT_EQ(WordAt(bytes, body), ImageSerializable::kClassId);
  // The thumbnail's end is the file's end, so an empty scene has no item children.
  EXPECT_EQ(body + WordAt(bytes, body + 8), bytes.size());
  // For a 96 x 96 image: 16 + 4 + 36,864 = 36,884 bytes.
  EXPECT_EQ(WordAt(bytes, body + 8), 16u + 4u + 96u * 96u * 4u);
}

TEST_F(DocumentIoTest, ReadingBackKeepsItemsOrderNumbersAndGroups) {
  MakeEachKind();
  const auto before = Outline(scene_.Items());
  // The four items made by MakeEachKind.
  ASSERT_EQ(before.size(), 4u);
  const std::vector<std::byte> bytes = DocumentBytes(scene_.Items());

  SceneItems copy(scene_.Painter());
  MemoryFile file(bytes);
  const DocumentRead result = ReadDocument(copy, file);
  EXPECT_TRUE(result.chunked);
  EXPECT_FALSE(result.Damaged()) << result.problems;
  EXPECT_EQ(result.itemsRead, 4);
  EXPECT_EQ(Outline(copy), before);
  // Item 3 still sits under item 2 in the group tree after reading.
  EXPECT_TRUE(copy.IsAncestorInGroupTree(copy.GetObject(3), copy.GetObject(2)));
  // Rewriting what was read gives back the identical bytes.
  EXPECT_EQ(DocumentBytes(copy), bytes);
}

TEST_F(DocumentIoTest, CutShortDocumentsKeepEveryItemBeforeTheCutAndSayWhere) {
  MakeEachKind();
  const std::vector<std::byte> whole = DocumentBytes(scene_.Items());
  // Where each item's chunk ends, from the root's children.
  std::vector<size_t> itemEnds;
  // Starts where the children start, skips the thumbnail by its size at +8, then steps item by
  // item to record where each chunk ends.
  size_t position = WordAt(whole, 12);
  position += WordAt(whole, position + 8);  // the thumbnail
  while (position < whole.size()) {
    position += WordAt(whole, position + 8);
    itemEnds.push_back(position);
  }
  ASSERT_EQ(itemEnds.size(), 4u);
  // The cuts fall inside the header, inside the root, one byte before the first item ends, just
  // past it, inside the fourth item and at the last byte.
  for (size_t cut :
       {size_t{3}, size_t{15}, size_t{40}, itemEnds[0] - 1, itemEnds[0] + 7, itemEnds[2] + 20, whole.size() - 1}) {
    SceneItems items(scene_.Painter());
    MemoryFile file(std::vector<std::byte>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    const DocumentRead result = ReadDocument(items, file);
    const int complete =
        static_cast<int>(std::count_if(itemEnds.begin(), itemEnds.end(), [&](size_t end) { return end <= cut; }));
    // Only a file cut below 12 bytes may fail to be seen as chunked; every longer cut must report
    // damage.
    if (!result.chunked) {
      EXPECT_LT(cut, 12u);
      continue;
    }
    EXPECT_TRUE(result.Damaged()) << "cut at " << cut;
    // At least the complete items are kept, in the original order; a partly read item may add
    // more.
    EXPECT_GE(items.GetObjectCount(), complete) << "cut at " << cut;
    for (int i = 0; i < complete; ++i)
      EXPECT_EQ(Outline(items)[static_cast<size_t>(i)], Outline(scene_.Items())[static_cast<size_t>(i)]);
  }
}

TEST_F(DocumentIoTest, FlatFormatRoundTripSkipsGroupsAndKeepsSurfaces) {
  MakeEachKind();
  MemoryFile file;
  WriteFlatDocument(scene_.Items(), file);
  // The flat format loses exactly one item, the group.
  EXPECT_EQ(CountItemsLostInFlatFormat(scene_.Items()), 1);

  SceneItems items(scene_.Painter());
  // Rewinds the file just written before reading it back.
  file.Seek(0);
  const DocumentRead result = ReadFlatDocument(items, file);
  EXPECT_FALSE(result.Damaged()) << result.problems;
  ASSERT_EQ(items.GetObjectCount(), 3);
  EXPECT_EQ(items.GetObject(0)->GetClassId(), item_class::kLathe);
  EXPECT_EQ(items.GetObject(1)->GetClassId(), item_class::kLine);
  EXPECT_EQ(items.GetObject(2)->GetClassId(), item_class::kLoft);
  // Every item read from the flat format gets an item number, never -1.
  for (int i = 0; i < 3; ++i) EXPECT_NE(items.GetObject(i)->GetItemNumber(), -1);
}

TEST_F(DocumentIoTest, FlatReaderBoundsCountsStopsAtUnknownTagsAndReportsForeignFiles) {
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  MemoryFile one;
  WriteFlatDocument(scene_.Items(), one);
  // Drops the leading count word, keeping one item's bytes so that flat() can put any count in
  // front of them.
  const std::vector<std::byte> body(one.bytes().begin() + 4, one.bytes().end());
  // Builds a flat file from a chosen count, the single item and an optional tail.
  auto flat = [&](uint32_t count, const std::vector<std::byte>& tail) {
    MemoryFile file;
    Archive ar(file, Archive::Mode::Store);
    ar.WriteU32(count);
    ar.WriteBytes(body);
    ar.WriteBytes(tail);
    ar.Close();
    return file.bytes();
  };
  // Sixteen bytes of 'Z' stand as an unknown tag after the item.
  std::vector<std::byte> unknown(16, std::byte{'Z'});
  const struct {
    const char* name;
    std::vector<std::byte> bytes;
    int items;
    bool damaged;
  } cases[] = {
      {"sound", flat(1, {}), 1, false},
      {"count far above the file", flat(0xFFFFFFFF, {}), 1, true},
      {"unknown tag after an item", flat(2, unknown), 1, true},
      {"empty file", {}, 0, true},
      {"text file", std::vector<std::byte>(64, std::byte{'a'}), 0, true},
  };
  // A count far beyond the file and a tag the reader does not know both keep the one item and
  // report damage. Empty and text files give no items.
  for (const auto& c : cases) {
    SceneItems items(scene_.Painter());
    MemoryFile file(c.bytes);
    const DocumentRead result = ReadFlatDocument(items, file);
    EXPECT_EQ(items.GetObjectCount(), c.items) << c.name;
    EXPECT_EQ(result.Damaged(), c.damaged) << c.name << ": " << result.problems;
  }
}

TEST_F(DocumentIoTest, FlatSurfaceChunksAreReadInEitherOrder) {
  MakeEachKind();
  scene_.Items().GetObject(0)->SetName("Vase");
  scene_.Items().GetObject(0)->GetMesh()->SetProperty(object_property::kBaseLightOrientation, 0.375f);
  MemoryFile written;
  WriteFlatDocument(scene_.Items(), written);
  // The helper reorders the surface chunks; the result has the same size but different bytes.
  const std::vector<std::byte> reordered = test_support::SurfaceChunksReordered(written.bytes());
  ASSERT_EQ(reordered.size(), written.bytes().size());
  ASSERT_NE(reordered, written.bytes());
  std::vector<std::vector<std::byte>> rewritten;
  // Both orders must read back the name and the property. Writing both results must then give
  // equal bytes, so the write order does not depend on the read order.
  for (const std::vector<std::byte>& bytes : {written.bytes(), reordered}) {
    SceneItems items(scene_.Painter());
    MemoryFile file(bytes);
    const DocumentRead result = ReadFlatDocument(items, file);
    EXPECT_FALSE(result.Damaged()) << result.problems;
    ASSERT_EQ(items.GetObjectCount(), 3);
    EXPECT_EQ(items.GetObject(0)->GetName(), "Vase");
    EXPECT_EQ(items.GetObject(0)->GetMesh()->GetProperty(object_property::kBaseLightOrientation), 0.375f);
    MemoryFile again;
    WriteFlatDocument(items, again);
    rewritten.push_back(again.bytes());
  }
  EXPECT_EQ(rewritten[0], rewritten[1]);
}

// A document whose root body is replaced by `body`, its children kept.
std::vector<std::byte> WithRootBody(const std::vector<std::byte>& document, const std::vector<std::byte>& body) {
  // Offset where the old root body ends and the children begin.
  const uint32_t oldBody = WordAt(document, 12);
  // Keeps the 16-byte header, whose size fields are rewritten below.
  std::vector<std::byte> out(document.begin(), document.begin() + 16);
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), document.begin() + oldBody, document.end());
  // New total size at +8, and a new child start at +12 of 16 plus the body length; an empty body
  // puts the children at 16.
  StoreLittleEndian<uint32_t>(static_cast<uint32_t>(out.size()), out.data() + 8);
  StoreLittleEndian<uint32_t>(static_cast<uint32_t>(16 + body.size()), out.data() + 12);
  return out;
}

TEST_F(DocumentIoTest, ShortRootBodyStillReadsEveryItem) {
  MakeEachKind();
  const std::vector<std::byte> whole = DocumentBytes(scene_.Items());
  // The root body is the bytes between the header and the first child.
  const std::vector<std::byte> full(whole.begin() + 16, whole.begin() + WordAt(whole, 12));
  // Lengths 0, 1, 5, 11 and one short of the full body; each must still read every item without
  // reporting damage.
  for (size_t length : {size_t{0}, size_t{1}, size_t{5}, size_t{11}, full.size() - 1}) {
    SceneItems items(scene_.Painter());
    MemoryFile file(
        WithRootBody(whole, std::vector<std::byte>(full.begin(), full.begin() + static_cast<long>(length))));
    const DocumentRead result = ReadDocument(items, file);
    EXPECT_FALSE(result.Damaged()) << length << ": " << result.problems;
    EXPECT_EQ(Outline(items), Outline(scene_.Items())) << "a root body of " << length << " bytes";
  }
}

TEST_F(DocumentIoTest, OpeningFailsOnlyForAFileThatCannotBeReadAndDamageIsPartOfWhatWasRead) {
  MakeEachKind();
  const Status saved = SaveDocumentFile(scene_.Items(), folder_ / "model.klp", scene_.BackBuffer());
  ASSERT_TRUE(saved) << saved.reason();
  std::filesystem::create_directories(folder_ / "folder.klp");
  std::ofstream(folder_ / "text.klp") << std::string(64, 'a');
  // Both the chunked and the older reader must give the same kinds of failure.
  for (const auto read : {OpenDocumentFile, ReadOldFormatFile}) {
    // The system's reason, without the path: the caller names the file.
    for (const auto& [name, reason] : {std::pair{"missing.klp", ENOENT}, std::pair{"folder.klp", EISDIR}}) {
      SceneItems items(scene_.Painter());
      const Result<DocumentRead> failed = read(items, folder_ / name);
      EXPECT_FALSE(failed) << name;
      EXPECT_EQ(failed.reason(), std::strerror(reason)) << name;
      EXPECT_EQ(items.GetObjectCount(), 0) << name;
    }
    SceneItems items(scene_.Painter());
    const Result<DocumentRead> foreign = read(items, folder_ / "text.klp");
    // A readable file that is not a document does not fail. It opens unchunked, and what is read
    // before the damage is nothing.
    ASSERT_TRUE(foreign) << foreign.reason();
    EXPECT_FALSE(foreign.value().chunked);
    EXPECT_TRUE(foreign.value().NothingBeforeDamage()) << foreign.value().problems;
  }
  SceneItems items(scene_.Painter());
  const Result<DocumentRead> sound = OpenDocumentFile(items, folder_ / "model.klp");
  ASSERT_TRUE(sound) << sound.reason();
  EXPECT_TRUE(sound.value().chunked);
  // A sound file reads all four items as chunked with no problems.
  EXPECT_EQ(sound.value().itemsRead, 4);
  EXPECT_FALSE(sound.value().Damaged()) << sound.value().problems;
}

TEST_F(DocumentIoTest, FailedSaveLeavesThePreviousFileAndSaysWhy) {
  MakeEachKind();
  const std::filesystem::path target = folder_ / "model.klp";
  const Status saved = SaveDocumentFile(scene_.Items(), target, scene_.BackBuffer());
  ASSERT_TRUE(saved) << saved.reason();
  const std::vector<char> before = FileBytes(target);

  {
    // A disk that fills up part way through the save.
    FileSizeLimit limit(before.size() / 2);
    // The size limit is half the saved file, so the save stops part way and reports EFBIG. The old
    // file must survive byte for byte.
    const Status failed = SaveDocumentFile(scene_.Items(), target, scene_.BackBuffer());
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.reason(), std::strerror(EFBIG)) << "the system's reason; the caller names the file";
    EXPECT_EQ(FileBytes(target), before);
    // The scene's own SaveDocument goes through the same path and also keeps the old bytes.
    EXPECT_FALSE(scene_.SaveDocument(target));
    EXPECT_EQ(FileBytes(target), before);
  }

  // A target that cannot be replaced (a folder) keeps its place.
  std::filesystem::create_directories(folder_ / "taken.klp" / "inside");
  // Saving onto a folder fails and leaves the folder and its contents in place.
  EXPECT_FALSE(SaveDocumentFile(scene_.Items(), folder_ / "taken.klp", scene_.BackBuffer()));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken.klp" / "inside"));
  // No temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

}  // namespace
