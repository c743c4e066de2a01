// Writing and reading chunk trees: layout, skipping, and damaged documents.
#include "platform/chunks/stream_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/chunks/archive.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/files/archive_error.h"
#include "platform/files/disk_file.h"
#include "platform/files/memory_file.h"
#include "tests/platform/chunks/chunk_bytes.h"

namespace {

using chunk_bytes::FileOf;
using chunk_bytes::WrittenChunk;

// Tags appear in the bytes low byte first; kRoot, for example, is 01 00 11 11.
constexpr uint32_t kRoot = 0x11110001, kLeaf = 0x22220001, kBranch = 0x33330001;

// How created nodes read: which tags they refuse and which read more or less than was written.
struct ReadRules {
  // Tags for which CreateChild returns nullptr, so the reader must skip that chunk.
  std::set<uint32_t> refused;
  // Tags whose Load reads one word past its body.
  std::set<uint32_t> read_extra_word;
  // Tags whose Load reads only the count and leaves the payload bytes unread.
  std::set<uint32_t> read_count_only;
};

// A test node: body = 32-bit byte count and the bytes; children of any tag.
class Node : public StreamItem {
 public:
  // rules is not owned. Each child made by CreateChild gets the same pointer, so the rules must
  // outlive the whole tree.
  explicit Node(uint32_t tag, std::vector<uint8_t> payload = {}, const ReadRules* rules = nullptr)
      : tag_(tag), payload_(std::move(payload)), rules_(rules) {}

  Node& Add(std::unique_ptr<Node> child) {
    children_.push_back(std::move(child));
    return *children_.back();
  }

  uint32_t GetTypeTag() const override { return tag_; }
  void Save(File& file) const override {
    Archive ar(file, Archive::Mode::Store);
    ar.WriteU32(static_cast<uint32_t>(payload_.size()));
    ar.WriteBytes(std::as_bytes(std::span(payload_)));
    // The archive is closed before the optional throw, so the body is already in the file when the
    // failure is raised, which the test at 643 relies on.
    ar.Close();
    if (fail_after_body_) throw ArchiveError(ArchiveError::Kind::Io, "disk full");
  }
  void Load(File& file) override {
    Archive ar(file, Archive::Mode::Load);
    const uint32_t count = ar.ReadU32();
    if (rules_ && rules_->read_count_only.count(tag_)) return;
    // Checks the stored count against the bytes remaining before resizing, so a damaged count
    // throws instead of allocating.
    ar.ExpectAvailable(count, 1, "payload bytes");
    payload_.resize(count);
    ar.ReadBytes(std::as_writable_bytes(std::span(payload_)));
    if (rules_ && rules_->read_extra_word.count(tag_)) ar.ReadU32();
  }
  void WriteChildren(File& file) const override {
    for (const auto& child : children_) WriteChunk(*child, file);
  }
  // The second tag is ignored. The returned pointer stays valid because each child is held by its
  // own unique_ptr.
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    if (rules_ && rules_->refused.count(tag)) return nullptr;
    return &Add(std::make_unique<Node>(tag, std::vector<uint8_t>{}, rules_));
  }
  bool FinishLoad() override {
    ++finish_calls_;
    return true;
  }

  // "tag[payload](children)", finish calls marked by '*' so a missed or doubled call shows.
  std::string Describe() const {
    // 16 bytes hold "%08X[", which is 9 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%08X[", tag_);
    std::string out = text;
    for (uint8_t b : payload_) {
      std::snprintf(text, sizeof text, "%02x", b);
      out += text;
    }
    out += "]" + std::string(static_cast<size_t>(finish_calls_), '*');
    if (!children_.empty()) {
      out += "(";
      for (size_t i = 0; i < children_.size(); ++i) out += (i ? "," : "") + children_[i]->Describe();
      out += ")";
    }
    return out;
  }

  bool fail_after_body_ = false;

 private:
  uint32_t tag_;
  std::vector<uint8_t> payload_;
  const ReadRules* rules_;
  std::vector<std::unique_ptr<Node>> children_;
  int finish_calls_ = 0;
};

// root [aa bb] ( leaf [], branch [01] ( leaf [] ) )
std::unique_ptr<Node> SampleTree() {
  auto root = std::make_unique<Node>(kRoot, std::vector<uint8_t>{0xAA, 0xBB});
  root->Add(std::make_unique<Node>(kLeaf));
  root->Add(std::make_unique<Node>(kBranch, std::vector<uint8_t>{0x01})).Add(std::make_unique<Node>(kLeaf));
  return root;
}

// 83 bytes in all. Each 16-byte header holds the tag, a second tag of 1, the total length and the
// body end, both counted from the header's own start; the root's body end, for example, is 16 + 4
// + 2 = 22. Children follow at 22, 42 = 22 + 20 and 63 = 42 + 21.
const std::vector<uint8_t> kSampleBytes = {
    0x01, 0x00, 0x11, 0x11, 0x01, 0x00, 0x00, 0x00, 83, 0, 0, 0, 22, 0, 0, 0,  // root header
    0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB,                                        // root body
    0x01, 0x00, 0x22, 0x22, 0x01, 0x00, 0x00, 0x00, 20, 0, 0, 0, 20, 0, 0, 0,  // leaf header at 22
    0x00, 0x00, 0x00, 0x00,                                                    // leaf body
    0x01, 0x00, 0x33, 0x33, 0x01, 0x00, 0x00, 0x00, 41, 0, 0, 0, 21, 0, 0, 0,  // branch header at 42
    0x01, 0x00, 0x00, 0x00, 0x01,                                              // branch body
    0x01, 0x00, 0x22, 0x22, 0x01, 0x00, 0x00, 0x00, 20, 0, 0, 0, 20, 0, 0, 0,  // nested leaf at 63
    0x00, 0x00, 0x00, 0x00,
};
const std::string kSampleRead = "11110001[aabb]*(22220001[]*,33330001[01]*(22220001[]*))";

struct ReadResult {
  std::string tree;
  ChunkReadLog log;
  uint64_t position = 0;
};

// The root starts with no payload. The result keeps the description, the damage log and where the
// file was left.
ReadResult ReadBack(const std::vector<uint8_t>& bytes, const ReadRules* rules = nullptr) {
  MemoryFile file = FileOf(bytes);
  Node root(kRoot, {}, rules);
  ReadResult result;
  StreamItem::ReadChunk(root, file, result.log);
  result.tree = root.Describe();
  result.position = file.Tell();
  return result;
}

// Overwrites four bytes, low byte first, matching the header layout.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(StreamItem, WritesGoldenBytesForSmallTree) { EXPECT_EQ(WrittenChunk(*SampleTree()), kSampleBytes); }

TEST(StreamItem, ReadsGoldenBytesBackIntoSameTree) {
  const ReadResult result = ReadBack(kSampleBytes);
  EXPECT_EQ(result.tree, kSampleRead);
  EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
  EXPECT_EQ(result.position, kSampleBytes.size());
}

TEST(StreamItem, EmptyBodyHasBodyLengthSixteen) {
  class Empty : public StreamItem {
    uint32_t GetTypeTag() const override { return 7; }
    void Save(File&) const override {}
    void Load(File&) override {}
  };
  // With nothing saved, both the total length and the body end equal the 16-byte header.
  EXPECT_EQ(WrittenChunk(Empty()), (std::vector<uint8_t>{7, 0, 0, 0, 1, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0}));
}

// The branch's 41 bytes, nested leaf included, are passed over, and the file still ends at its
// last byte.
TEST(StreamItem, RefusedChildIsSkippedWholeAndOthersRestored) {
  ReadRules rules;
  rules.refused = {kBranch};
  const ReadResult result = ReadBack(kSampleBytes, &rules);
  EXPECT_EQ(result.tree, "11110001[aabb]*(22220001[]*)");
  EXPECT_FALSE(result.log.Damaged());
  EXPECT_EQ(result.position, kSampleBytes.size());
}

TEST(StreamItem, ReaderThatReadsLessLeavesNextChildPositioned) {
  ReadRules rules;
  rules.read_count_only = {kBranch};
  auto root = SampleTree();
  root->Add(std::make_unique<Node>(kLeaf, std::vector<uint8_t>{9, 9}));
  // The branch leaves its payload byte unread and shows [], yet its child and the extra leaf after
  // it still load, so children are found by header lengths, not by where Load stopped.
  const ReadResult result = ReadBack(WrittenChunk(*root), &rules);
  EXPECT_EQ(result.tree, "11110001[aabb]*(22220001[]*,33330001[]*(22220001[]*),22220001[0909]*)");
  EXPECT_FALSE(result.log.Damaged());
}

TEST(StreamItem, ReaderExpectingMoreThanItsBodyStopsAtTheBodyEndAndTheReadingEndsThere) {
  ReadRules rules;
  rules.read_extra_word = {kLeaf};
  const ReadResult result = ReadBack(kSampleBytes, &rules);
  // The first leaf's extra read fails inside its own body: that is the damage, and nothing after it is read.
  EXPECT_EQ(result.tree, "11110001[aabb]*(22220001[]*)");
  ASSERT_EQ(result.log.entries().size(), 1u);
  EXPECT_EQ(result.log.entries()[0].tag, kLeaf);
  EXPECT_EQ(result.log.entries()[0].offset, 22u);
  EXPECT_EQ(result.position, kSampleBytes.size());
}

TEST(StreamItem, NestedLengthsCountFromTheChildsOwnHeader) {
  const std::vector<uint8_t> bytes = WrittenChunk(*SampleTree());
  EXPECT_EQ(bytes[42 + 8], 41);  // branch total: own header to end of its child
  EXPECT_EQ(bytes[63 + 8], 20);  // nested leaf total, not its offset in the document
}

struct DamageCase {
  const char* name;
  size_t offset;  // word to overwrite
  uint32_t value;
  std::string tree;
  uint32_t damaged_tag;
  uint64_t damaged_offset;
};

TEST(StreamItem, DamageEndsTheReadingAndKeepsWhatCameBefore) {
  // Offset + 8 is a chunk's total length and offset + 12 its body end. Worked cases: 38 is the
  // leaf's payload count, 100 against a 4-byte body. 63 + 21 = 84 passes the branch's end at 83. A
  // root total of 1000 over an 83-byte file still reads the whole tree but is reported.
  const DamageCase cases[] = {
      {"child total zero", 22 + 8, 0, "11110001[aabb]*", kLeaf, 22},
      {"child body below header", 22 + 12, 8, "11110001[aabb]*", kLeaf, 22},
      {"child body above total", 42 + 12, 60, "11110001[aabb]*(22220001[]*)", kBranch, 42},
      {"child past parent end", 42 + 8, 200, "11110001[aabb]*(22220001[]*)", kBranch, 42},
      {"grandchild past parent end", 63 + 8, 21, "11110001[aabb]*(22220001[]*,33330001[01]*)", kLeaf, 63},
      {"child count beyond body", 38, 100, "11110001[aabb]*(22220001[]*)", kLeaf, 22},
      {"root body below header", 12, 3, "11110001[]", kRoot, 0},
      {"root body above total", 12, 84, "11110001[]", kRoot, 0},
      {"root total beyond file", 8, 1000, kSampleRead, kRoot, 0},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = kSampleBytes;
    PutWord(bytes, c.offset, c.value);
    const ReadResult result = ReadBack(bytes);
    EXPECT_EQ(result.tree, c.tree);
    ASSERT_EQ(result.log.entries().size(), 1u) << result.log.Summary();
    EXPECT_EQ(result.log.entries()[0].tag, c.damaged_tag);
    EXPECT_EQ(result.log.entries()[0].offset, c.damaged_offset);
    EXPECT_NE(result.log.Summary().find("at offset " + std::to_string(c.damaged_offset)), std::string::npos);
  }
}

TEST(StreamItem, StrayBytesAfterLastChildAreReported) {
  // The root total is raised to 88 to cover five extra bytes. They are reported at 83, where the
  // last child ends, and the file is left at 88.
  std::vector<uint8_t> bytes = kSampleBytes;
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  PutWord(bytes, 8, static_cast<uint32_t>(bytes.size()));
  const ReadResult result = ReadBack(bytes);
  EXPECT_EQ(result.tree, kSampleRead);
  ASSERT_EQ(result.log.entries().size(), 1u);
  EXPECT_EQ(result.log.entries()[0].offset, kSampleBytes.size());
  EXPECT_EQ(result.position, bytes.size());
}

TEST(StreamItem, EveryTruncatedPrefixIsReadUpToTheCutAndReportedOnce) {
  // Every cut from 0 to 82 bytes. Below 4 bytes not even a tag can be read, so the entry's tag is
  // 0.
  for (size_t length = 0; length < kSampleBytes.size(); ++length) {
    SCOPED_TRACE(length);
    const ReadResult result =
        ReadBack(std::vector<uint8_t>(kSampleBytes.begin(), kSampleBytes.begin() + static_cast<ptrdiff_t>(length)));
    ASSERT_EQ(result.log.entries().size(), 1u) << result.log.Summary();
    EXPECT_EQ(result.log.entries()[0].tag, length < 4 ? 0 : kRoot);
    EXPECT_LE(result.position, length);
    // The root's body ends at 22; the leaf's header at 38; the branch's header at 58, its body at 63; the
    // nested leaf's header at 79. A chunk whose header is whole is made, and read as far as the file goes.
    std::string expected = length < 16 ? "11110001[]" : length < 22 ? "11110001[]*" : "11110001[aabb]*";
    if (length >= 38) expected += "(22220001[]*";
    if (length >= 58) expected += length < 63 ? ",33330001[]*" : ",33330001[01]*";
    if (length >= 79) expected += "(22220001[]*)";
    if (length >= 38) expected += ")";
    EXPECT_EQ(result.tree, expected);
  }
}

TEST(StreamItem, DeepNestingIsCutOffWithoutExhaustingTheStack) {
  Node root(kRoot);
  Node* tip = &root;
  // A chain 1000 leaves deep; the single log entry's reason must mention nesting.
  for (int i = 0; i < 1000; ++i) tip = &tip->Add(std::make_unique<Node>(kLeaf));
  const ReadResult result = ReadBack(WrittenChunk(root));
  ASSERT_EQ(result.log.entries().size(), 1u);
  EXPECT_NE(result.log.entries()[0].reason.find("nested"), std::string::npos);
}

TEST(StreamItem, AbandonedWriteStillPatchesEveryLength) {
  auto root = SampleTree();
  // Its body is a count plus one byte, 5 bytes, so the chunk is 16 + 5 = 21 and the root's total
  // becomes 83 + 21 = 104.
  auto failing = std::make_unique<Node>(kLeaf, std::vector<uint8_t>{5});
  failing->fail_after_body_ = true;
  root->Add(std::move(failing));
  MemoryFile file;
  EXPECT_THROW(StreamItem::WriteChunk(*root, file), ArchiveError);
  const std::vector<uint8_t> bytes = chunk_bytes::Bytes(file);
  ASSERT_EQ(bytes.size(), 83u + 21u);
  EXPECT_EQ(bytes[8], 104);      // root total covers the abandoned child
  EXPECT_EQ(bytes[83 + 8], 21);  // abandoned child: header and its written body
  EXPECT_EQ(bytes[83 + 12], 21);
  EXPECT_EQ(file.Tell(), bytes.size());
}

TEST(StreamItem, PeekReportsTagsAndEndWithoutMoving) {
  MemoryFile file = FileOf(kSampleBytes);
  // Offset 42 is the branch header, whose end is 42 + 41 = 83.
  file.Seek(42);
  const auto peek = PeekChunkHeader(file);
  ASSERT_TRUE(peek.has_value());
  EXPECT_EQ(peek->tag, kBranch);
  EXPECT_EQ(peek->tag2, 1u);
  EXPECT_EQ(peek->end, 83u);
  EXPECT_EQ(file.Tell(), 42u);
  // Only 11 bytes remain, fewer than a 16-byte header, and the position must still be left
  // untouched.
  file.Seek(kSampleBytes.size() - 11);
  EXPECT_FALSE(PeekChunkHeader(file).has_value());
  EXPECT_EQ(file.Tell(), kSampleBytes.size() - 11);
}

TEST(StreamItem, RoundTripsThroughDiskFile) {
  const std::filesystem::path path =
      std::filesystem::path(KELPA_BINARY_DIR) / ("stream_item_test_" + std::to_string(::getpid()) + ".bin");
  {
    Result<std::unique_ptr<DiskFile>> out = DiskFile::Open(path, DiskFile::Mode::CreateWrite);
    ASSERT_TRUE(out) << out.reason();
    StreamItem::WriteChunk(*SampleTree(), *out.value());
    // Closed before reopening, so the reader sees every written byte.
    out.value()->Close();
  }
  Result<std::unique_ptr<DiskFile>> in = DiskFile::Open(path, DiskFile::Mode::Read);
  ASSERT_TRUE(in) << in.reason();
  EXPECT_EQ(in.value()->Length(), kSampleBytes.size());
  Node root(kRoot);
  ChunkReadLog log;
  EXPECT_TRUE(StreamItem::ReadChunk(root, *in.value(), log));
  EXPECT_EQ(root.Describe(), kSampleRead);
  EXPECT_FALSE(log.Damaged());
  // Releases the reading file before the path is removed.
  in.value().reset();
  std::filesystem::remove(path);
}

}  // namespace
