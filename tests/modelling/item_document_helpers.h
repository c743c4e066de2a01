// A stand-in document root for item tests: holds items as child chunks and re-creates them by class id.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modelling/objects/edit_item.h"
#include "platform/chunks/archive.h"
#include "platform/chunks/document_root.h"
#include "tests/modelling/stored_part_helpers.h"

namespace item_document {

// Writes its items as children and, when read, creates each child through the item factory.
class Root : public StreamItem {
 public:
  std::vector<std::unique_ptr<EditItem>> items;

  uint32_t GetTypeTag() const override { return platform::kDocumentRootTag; }
  void Save(File& file) const override {
    Archive ar(file, Archive::Mode::Store);
    ar.WriteU32(static_cast<uint32_t>(items.size()));
    ar.Close();
  }
  void Load(File&) override {}
  void WriteChildren(File& file) const override {
    for (const auto& item : items) WriteChunk(*item, file);
  }
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    auto item = EditItem::CreateByType(tag);
    if (!item) return nullptr;
    items.push_back(std::move(item));
    return items.back().get();
  }
};

inline std::vector<std::byte> Bytes(const Root& root) { return stored_part::ChunkBytes(root); }

inline Root Read(std::vector<std::byte> bytes) {
  Root root;
  stored_part::ReadChunkBytes(root, std::move(bytes));
  return root;
}

// Stores the items from `first` on one at a time, then all together; each copy must read back to the
// same bytes. Answers each stored copy with what was read from it, for further checks.
struct StoredCopy {
  Root subject;
  Root read;
};
inline std::vector<StoredCopy> RoundTripEachAloneAndAll(const Root& root, size_t first = 0) {
  std::vector<StoredCopy> copies;
  for (size_t alone = first; alone <= root.items.size(); ++alone) {
    StoredCopy copy;
    if (alone < root.items.size())
      copy.subject.items.push_back(root.items[alone]->Clone());
    else
      for (const auto& item : root.items) copy.subject.items.push_back(item->Clone());
    const auto bytes = Bytes(copy.subject);
    copy.read = Read(bytes);
    EXPECT_EQ(copy.read.items.size(), copy.subject.items.size());
    EXPECT_EQ(Bytes(copy.read), bytes);
    copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace item_document
