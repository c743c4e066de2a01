// The library's own reader against documents written by the program's chunk writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/chunks/archive.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/memory_file.h"
#include "tests/thumbnail/document_writer_fixture.h"
#include "thumbnail/document/kelpa_file_doc.h"

namespace {

// A stored part with a fixed body and children, written as the program writes any part.
class WrittenPart : public StreamItem {
 public:
  // A part holds its tag, a raw body and owned children. It lets the test build any chunk tree
  // through the program's own writer instead of the test serialiser.
  WrittenPart(uint32_t tag, std::vector<std::byte> body) : tag_(tag), body_(std::move(body)) {}

  uint32_t GetTypeTag() const override { return tag_; }
  // The body goes through an Archive in Store mode. An empty body skips WriteBytes but still
  // closes the archive.
  void Save(File& file) const override {
    Archive archive(file, Archive::Mode::Store);
    if (!body_.empty()) archive.WriteBytes(body_);
    archive.Close();
  }
  void Load(File&) override {}
  // StreamItem::WriteChunk writes each child as a nested chunk in the order it was added.
  void WriteChildren(File& file) const override {
    for (const auto& child : children_) StreamItem::WriteChunk(*child, file);
  }
  WrittenPart& Add(std::unique_ptr<WrittenPart> child) {
    children_.push_back(std::move(child));
    return *this;
  }

 private:
  uint32_t tag_;
  std::vector<std::byte> body_;
  std::vector<std::unique_ptr<WrittenPart>> children_;
};

// The test fixture builds uint8_t buffers, while the program's archive takes std::byte. The values
// are converted one by one.
std::vector<std::byte> AsBytes(const testdoc::Bytes& bytes) {
  std::vector<std::byte> out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(), [](std::uint8_t b) { return std::byte{b}; });
  return out;
}

// The root is written into an in-memory file, and its bytes are copied back as uint8_t for the
// reader.
testdoc::Bytes Written(const StreamItem& root) {
  MemoryFile file;
  StreamItem::WriteChunk(root, file);
  testdoc::Bytes out(file.bytes().size());
  std::transform(file.bytes().begin(), file.bytes().end(), out.begin(), [](std::byte b) { return std::uint8_t(b); });
  return out;
}

TEST(ProgramDocument, ThumbnailWrittenByTheProgramsChunkWriterIsFound) {
  const testdoc::Bytes pixels = testdoc::PatternPixels(96, 96);
  // The thumbnail's body as the record stores it: width, height, pixels.
  const testdoc::Bytes thumbnailBody = testdoc::ThumbnailChunk(96, 96, pixels).body;
  // The root gets an arbitrary six-byte body. The reader must step over it, and over the item and
  // its child, to find the thumbnail as the root's second child.
  WrittenPart root(testdoc::kRootTag, AsBytes({3, 0, 0, 0, 9, 9}));
  auto item = std::make_unique<WrittenPart>(testdoc::kEditItemTag, AsBytes({1, 2, 3}));
  item->Add(std::make_unique<WrittenPart>(0x23010001, AsBytes({4, 5})));
  root.Add(std::move(item)).Add(std::make_unique<WrittenPart>(testdoc::kThumbnailTag, AsBytes(thumbnailBody)));

  const testdoc::Bytes document = Written(root);
  KelpaFileDoc reader;
  ASSERT_EQ(reader.ReadBytes(document), KelpaFileDoc::State::Thumbnail) << reader.Error();
  EXPECT_EQ(reader.Thumbnail().pixels, pixels);
}

}  // namespace
