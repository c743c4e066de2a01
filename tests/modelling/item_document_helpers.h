// A stand-in document root for item tests: holds items as child chunks and re-creates them by class id.
#pragma once

#include <memory>
#include <vector>

#include "core/archive.h"
#include "modelling/edit_item.h"
#include "tests/modelling/stored_part_helpers.h"

namespace item_document {

// Writes its items as children and, when read, creates each child through the item factory.
class Root : public StreamItem {
 public:
  std::vector<std::unique_ptr<EditItem>> items;

  uint32_t GetTypeTag() const override { return 0x706C654B; }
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

}  // namespace item_document
