// The document reader: finding the thumbnail, and refusing damaged or hostile chunk trees cleanly.
#include "thumbnail/document/kelpa_file_doc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/thumbnail/document_writer_fixture.h"

namespace {

using State = KelpaFileDoc::State;
using namespace testdoc;

// These pattern pixels are shared by the layout cases, which compare the read thumbnail with them
// byte for byte.
const Bytes kPixels = PatternPixels(96, 96);

// Each case pairs a chunk tree with the state ReadBytes must return. operator<< lets gtest print
// the case by its name.
struct LayoutCase {
  const char* name;
  Chunk root;
  State expected;
  friend std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }
};

class ThumbnailLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ThumbnailLayout, FindsTheThumbnailAmongTheRootsChildren) {
  const LayoutCase& c = GetParam();
  KelpaFileDoc document;
  ASSERT_EQ(document.ReadBytes(Serialise(c.root)), c.expected) << document.Error();
  if (c.expected == State::Thumbnail) {
    EXPECT_EQ(document.Thumbnail().width, 96);
    EXPECT_EQ(document.Thumbnail().height, 96);
    EXPECT_EQ(document.Thumbnail().pixels, kPixels);
  } else {
    EXPECT_TRUE(document.Thumbnail().pixels.empty());
    EXPECT_FALSE(document.Error().empty());
  }
}

// Only a direct child of the root counts as the thumbnail. One nested under an item gives
// NoThumbnail. A zero width also gives NoThumbnail rather than Damaged.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ThumbnailLayout,
    ::testing::Values(
        LayoutCase{"First", Root({ThumbnailChunk(96, 96, kPixels), OtherChunk(kEditItemTag, 40)}), State::Thumbnail},
        LayoutCase{"AfterItemsWithChildren",
                   Root({OtherChunk(kEditItemTag, 12, {OtherChunk(0x3D010001, 30), OtherChunk(0x45010001, 0)}),
                         OtherChunk(0xED170008, 0), ThumbnailChunk(96, 96, kPixels)}),
                   State::Thumbnail},
        LayoutCase{"WithLongerBodyFromNewerWriter",
                   [] {
                     Chunk thumbnail = ThumbnailChunk(96, 96, kPixels);
                     // Five bytes after the pixels must be ignored, because the reader takes only
                     // width × height × 4 bytes from the body.
                     thumbnail.body.insert(thumbnail.body.end(), {1, 2, 3, 4, 5});
                     return Root({thumbnail});
                   }(),
                   State::Thumbnail},
        LayoutCase{"OnlyAsGrandchild", Root({OtherChunk(kEditItemTag, 8, {ThumbnailChunk(96, 96, kPixels)})}),
                   State::NoThumbnail},
        LayoutCase{"Absent", Root({OtherChunk(kEditItemTag, 8)}), State::NoThumbnail},
        LayoutCase{"NoChildrenAtAll", Root({}), State::NoThumbnail},
        LayoutCase{"ZeroSized", Root({ThumbnailChunk(0, 96, {})}), State::NoThumbnail}),
    [](const auto& info) { return std::string(info.param.name); });

// A 40x30 picture needs 40 × 30 × 4 = 4800 bytes. The body holds exactly that, so the check passes
// whenever the body is at least as long as the pixels.
TEST(KelpaFileDoc, ReadsSmallerThumbnailThatFitsItsBody) {
  KelpaFileDoc document;
  const Bytes small = PatternPixels(40, 30);
  ASSERT_EQ(document.ReadBytes(Serialise(Root({ThumbnailChunk(40, 30, small)}))), State::Thumbnail);
  EXPECT_EQ(document.Thumbnail().width, 40);
  EXPECT_EQ(document.Thumbnail().height, 30);
  EXPECT_EQ(document.Thumbnail().pixels, small);
}

// Offsets in a document made of the root and a first child: root header 0..15, child header 16..31.
constexpr std::size_t kRootTotal = 8, kRootBody = 12, kChildTotal = 24, kChildBody = 28;

// A damage case changes one little-endian 32-bit word in the header of the root or of its first
// child. It expects ReadBytes to give Damaged with `inError` somewhere in the message.
struct DamageCase {
  const char* name;
  std::size_t offset;
  std::uint32_t value;  // added to the word at offset, wrapping; a hostile length
  bool replace;         // set the word instead of adding
  const char* inError;
  friend std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.name; }
};

class DamagedDocument : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDocument, StopsWithAnErrorNamingTheChunk) {
  const DamageCase& c = GetParam();
  // The damaged child comes before the thumbnail, so the walk cannot reach it.
  Bytes bytes = Serialise(Root({OtherChunk(kEditItemTag, 20), ThumbnailChunk(96, 96, kPixels)}));
  // The existing word is read so that the adding cases can offset it. The top byte is widened to
  // uint32 before its shift of 24, so the promoted int cannot overflow.
  std::uint32_t word = bytes[c.offset] | bytes[c.offset + 1] << 8 | bytes[c.offset + 2] << 16 |
                       static_cast<std::uint32_t>(bytes[c.offset + 3]) << 24;
  // For ChildTotalBelowBody, adding 8 to the body length makes the body longer than the total. The
  // reader then reports "shorter than its body".
  PatchWord(bytes, c.offset, c.replace ? c.value : word + c.value);
  KelpaFileDoc document;
  EXPECT_EQ(document.ReadBytes(bytes), State::Damaged);
  EXPECT_NE(document.Error().find(c.inError), std::string::npos) << document.Error();
  EXPECT_TRUE(document.Thumbnail().pixels.empty());
}

// The expected fragments are the reader's messages. A total of 0 or 15 falls below the body length
// and is reported at offset 16. A body length of 3 is below the 16-byte header. A total raised
// past the root's end, or set to 0xFFFFFFF0, runs past the parent. A root body of 0 is reported at
// offset 0.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DamagedDocument,
    ::testing::Values(DamageCase{"ChildTotalZero", kChildTotal, 0, true, "offset 16"},
                      DamageCase{"ChildTotalBelowHeader", kChildTotal, 15, true, "offset 16"},
                      DamageCase{"ChildBodyBelowHeader", kChildBody, 3, true, "shorter than its header"},
                      DamageCase{"ChildTotalBelowBody", kChildBody, 8, false, "shorter than its body"},
                      DamageCase{"ChildPastParent", kChildTotal, 0x1000000, false, "runs past"},
                      DamageCase{"ChildLengthWrapsAround", kChildTotal, 0xFFFFFFF0u, true, "runs past"},
                      DamageCase{"RootBodyZero", kRootBody, 0, true, "offset 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KelpaFileDoc, RejectsThumbnailLargerThanItsBodyBeforeAllocating) {
  // 65535 x 65535 pixels would need 17 GB; the body holds 36864 bytes.
  Bytes bytes = Serialise(Root({ThumbnailChunk(96, 96, kPixels)}));
  // Offset 32 is where the first child's body starts: 16 bytes of root header plus 16 of child
  // header. Writing all ones there makes both size fields 65535.
  const std::size_t sizeField = 32;
  PatchWord(bytes, sizeField, 0xFFFFFFFF);
  KelpaFileDoc document;
  EXPECT_EQ(document.ReadBytes(bytes), State::Damaged);
  EXPECT_NE(document.Error().find("do not fit"), std::string::npos) << document.Error();
}

// A 96x97 picture needs 37248 bytes, but the body holds 36864. The second read keeps 96x96 but
// stores one byte fewer than 36864. Both must be refused.
TEST(KelpaFileDoc, RejectsThumbnailOneRowLargerThanItsBody) {
  KelpaFileDoc document;
  EXPECT_EQ(document.ReadBytes(Serialise(Root({ThumbnailChunk(96, 97, kPixels)}))), State::Damaged);
  EXPECT_EQ(document.ReadBytes(Serialise(Root({ThumbnailChunk(96, 96, Bytes(kPixels.begin(), kPixels.end() - 1))}))),
            State::Damaged);
}

// A file may be truncated anywhere. Every prefix length from 0 up is tried against the same reader
// object, so state left by an earlier read must not leak into a later one.
TEST(KelpaFileDoc, EveryTruncationReadsTheThumbnailWhenItIsWholeAndFailsCleanlyOtherwise) {
  const Chunk item = OtherChunk(kEditItemTag, 33, {OtherChunk(0x23010001, 9)});
  const Chunk thumbnail = ThumbnailChunk(8, 8, PatternPixels(8, 8));
  const Bytes whole = Serialise(Root({item, thumbnail, OtherChunk(0xED170002, 5, {OtherChunk(0x23010001, 7)})}));
  // The root's header, the item and the thumbnail: what a cut must leave for the thumbnail to be whole.
  const std::size_t thumbnailEnd = Serialise(Root({item, thumbnail})).size();
  KelpaFileDoc document;
  ASSERT_EQ(document.ReadBytes(whole), State::Thumbnail);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const State state = document.ReadBytes(std::span(whole).first(length));
    // Past thumbnailEnd, only the trailing chunk is cut. The root may be cut short, so the
    // thumbnail before the cut must still be read.
    if (length >= thumbnailEnd) {
      EXPECT_EQ(state, State::Thumbnail) << "prefix of " << length << " bytes: " << document.Error();
      EXPECT_EQ(document.Thumbnail().pixels, PatternPixels(8, 8));
    } else {
      EXPECT_TRUE(state == State::Damaged || state == State::NotChunkDocument) << "prefix of " << length << " bytes";
    }
  }
}

// The root claims 4096 bytes more than the file holds. The reader trims the root's end to the file
// size instead of refusing it.
TEST(KelpaFileDoc, RootClaimingMoreThanTheFileStillGivesAWholeThumbnail) {
  Bytes bytes = Serialise(Root({ThumbnailChunk(96, 96, kPixels), OtherChunk(kEditItemTag, 20)}));
  PatchWord(bytes, kRootTotal, static_cast<std::uint32_t>(bytes.size() + 4096));
  KelpaFileDoc document;
  ASSERT_EQ(document.ReadBytes(bytes), State::Thumbnail) << document.Error();
  EXPECT_EQ(document.Thumbnail().pixels, kPixels);
}

// These 12 bytes are fewer than one 16-byte chunk header. They must be classed as NotChunkDocument
// rather than Damaged.
TEST(KelpaFileDoc, ReadsFlatFormatAsNotAChunkDocument) {
  const Bytes flat = {2, 0, 0, 0, 'E', 'D', 'T', 'L', 'A', 'T', 'H', 'E'};
  KelpaFileDoc document;
  EXPECT_EQ(document.ReadBytes(flat), State::NotChunkDocument);
}

TEST(KelpaFileDoc, ReadsFromFilesAsFromMemory) {
  TempFolder folder;
  const auto path =
      folder.Write("scene.klp", Serialise(Root({OtherChunk(kEditItemTag, 3), ThumbnailChunk(96, 96, kPixels)})));
  KelpaFileDoc document;
  ASSERT_EQ(document.ReadFile(path), State::Thumbnail) << document.Error();
  EXPECT_EQ(document.Thumbnail().pixels, kPixels);
  // DeleteContents returns the document to Empty and drops the pixels, so one object can be
  // reused.
  document.DeleteContents();
  EXPECT_EQ(document.state(), State::Empty);
  EXPECT_TRUE(document.Thumbnail().pixels.empty());
}

TEST(KelpaFileDoc, ReportsFilesThatCannotBeOpened) {
  TempFolder folder;
  KelpaFileDoc document;
  // A missing file fails in FileSource::Open and reports strerror(errno), here ENOENT. A folder
  // opens but fails the regular-file check, which gives the second message.
  EXPECT_EQ(document.ReadFile(folder.path() / "missing.klp"), State::Unreadable);
  // The caller names the file; the reason says why.
  EXPECT_EQ(document.Error(), std::string("cannot be read: ") + std::strerror(ENOENT));
  EXPECT_EQ(document.ReadFile(folder.path()), State::Unreadable);
  EXPECT_EQ(document.Error(), "cannot be read: it is not a regular file");
}

}  // namespace
