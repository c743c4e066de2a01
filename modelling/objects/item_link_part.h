// The stored link of an edit item: its own item number and its parent's, from which the group tree is derived.
#pragma once

#include <cstdint>

#include "platform/chunks/stream_item.h"

// Chunk body: the parent number, then the item number, both 32-bit little-endian (-1 = unset).
class ItemLinkPart : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x3D010002;

  uint32_t GetTypeTag() const override { return kClassId; }
  void Save(File& file) const override;
  // A body shorter than 8 bytes throws ArchiveError and leaves both numbers as they were.
  void Load(File& file) override;

  int32_t GetLink() const { return parent_; }
  void SetLink(int32_t parent) { parent_ = parent; }
  int32_t GetValue() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

 private:
  int32_t parent_ = -1;
  int32_t value_ = -1;
};
