// The steps of the undo ring: each remembers enough to put one thing back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/memory_file.h"

class StreamItem;

// What the undo ring asks of the scene and its painted images; the activity implements it.
class UndoContext {
 public:
  // The selected object, or none.
  virtual StreamItem* SelectedObject() = 0;
  // The selected object and every object under it in the group tree, in list order.
  virtual std::vector<StreamItem*> SelectionObjects() = 0;
  // An item was given back its stored form and must rebuild what derives from it.
  virtual void ItemRestored(StreamItem& item) = 0;
  // Adds an item read from this stored form (a chunk) to the scene and selects it.
  virtual void AddStoredItem(File& storedForm) = 0;
  // Removes every object with this item number.
  virtual void RemoveItemByNumber(int32_t itemNumber) = 0;
  // Writes these pixels back into the image of the slot, when the size fits it.
  virtual void WriteImagePixels(uint32_t imageSlot, std::span<const std::byte> pixels) = 0;

 protected:
  ~UndoContext() = default;
};

// One undoable step, owned by the ring.
class UndoStep {
 public:
  virtual ~UndoStep() = default;
  virtual void Restore(UndoContext& context) = 0;
  // Whether the step holds a reference to this live item.
  virtual bool RefersTo(const StreamItem* /*item*/) const { return false; }
  // The item is about to be destroyed: the step lets go of it and will not touch it again.
  virtual void ForgetItem(const StreamItem* /*item*/) {}

  const std::string& Label() const { return label_; }
  void SetLabel(std::string label) { label_ = std::move(label); }

 private:
  std::string label_;
};

// A live item and its stored form (a chunk with all its children) taken before an edit.
class ItemCopyStep : public UndoStep {
 public:
  // Keeps the item and its stored form; an item whose stored form cannot be written keeps nothing.
  void Capture(StreamItem& item);
  // Reads the stored form back into the item; nothing when no item was kept.
  void Restore(UndoContext& context) override;
  bool RefersTo(const StreamItem* item) const override { return item != nullptr && item == item_; }
  void ForgetItem(const StreamItem* item) override;

  bool HasCopy() const { return copy_.has_value(); }

 protected:
  StreamItem* item_ = nullptr;
  std::optional<MemoryFile> copy_;
};

// An item about to be deleted: undoing adds a copy read from its stored form back and selects it.
class DeletedItemStep : public ItemCopyStep {
 public:
  DeletedItemStep() = default;
  // The copy taken of an item before an edit that ended up deleting it; the item itself is let go.
  explicit DeletedItemStep(ItemCopyStep&& taken) : ItemCopyStep(std::move(taken)) { item_ = nullptr; }
  // Needs only the stored form, so it still works once the deleted item is gone.
  void Restore(UndoContext& context) override;
};

// Item copies of the selected object and everything under it in the group tree.
class SelectionCopyStep : public UndoStep {
 public:
  void Capture(std::span<StreamItem* const> items);
  // Restores each copy in list order.
  void Restore(UndoContext& context) override;
  bool RefersTo(const StreamItem* item) const override;
  void ForgetItem(const StreamItem* item) override;

  size_t Count() const { return copies_.size(); }

 private:
  std::vector<ItemCopyStep> copies_;
};

// The pixels of a painted image before a stroke.
class ImagePixelsStep : public UndoStep {
 public:
  ImagePixelsStep(uint32_t imageSlot, std::span<const std::byte> pixels)
      : imageSlot_(imageSlot), pixels_(pixels.begin(), pixels.end()) {}
  void Restore(UndoContext& context) override;

 private:
  uint32_t imageSlot_ = 0;
  std::vector<std::byte> pixels_;
};

// Items that were created together (one, or everything one paste made): undoing removes the items
// with their numbers.
class CreatedItemStep : public UndoStep {
 public:
  void Capture(std::span<const int32_t> itemNumbers) { itemNumbers_.assign(itemNumbers.begin(), itemNumbers.end()); }
  void Restore(UndoContext& context) override;

 private:
  std::vector<int32_t> itemNumbers_;
};
