// The steps of the undo ring: each remembers enough to put one thing back.
#include "core/undo_step.h"

#include <algorithm>

#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/archive_error.h"

// The item pointer is kept even when writing fails, so RefersTo and ForgetItem still see it; only
// copy_ stays empty, which makes Restore return early.
void ItemCopyStep::Capture(StreamItem& item) {
  item_ = &item;
  MemoryFile stored;
  // Writing goes to a local file first, so copy_ never holds a half-written chunk.
  try {
    StreamItem::WriteChunk(item, stored);
  } catch (const ArchiveError&) {
    // An item too large for a chunk cannot be put back; undoing this step then does nothing.
    copy_.reset();
    return;
  }
  copy_.emplace(std::move(stored));
}

void ItemCopyStep::Restore(UndoContext& context) {
  if (!item_ || !copy_) return;
  // Rewinding first lets the same step be restored more than once.
  copy_->Seek(0);
  std::optional<ChunkPeek> peek = PeekChunkHeader(*copy_);
  // A stored chunk whose tag no longer matches the item's type is not read, and the context is not
  // told of any restore.
  if (!peek || peek->tag != item_->GetTypeTag()) return;
  ChunkReadLog log;
  StreamItem::ReadChunk(*item_, *copy_, log);
  context.ItemRestored(*item_);
}

void ItemCopyStep::ForgetItem(const StreamItem* item) {
  if (RefersTo(item)) item_ = nullptr;
}

void DeletedItemStep::Restore(UndoContext& context) {
  if (!copy_) return;
  copy_->Seek(0);
  context.AddStoredItem(*copy_);
}

void SelectionCopyStep::Capture(std::span<StreamItem* const> items) {
  copies_.clear();
  copies_.reserve(items.size());
  for (StreamItem* item : items) {
    if (!item) continue;
    // Null entries are skipped, so Count can be lower than the span's size; an item whose chunk
    // fails to write still adds an entry, one without a copy.
    copies_.emplace_back().Capture(*item);
  }
}

void SelectionCopyStep::Restore(UndoContext& context) {
  for (ItemCopyStep& copy : copies_) copy.Restore(context);
}

bool SelectionCopyStep::RefersTo(const StreamItem* item) const {
  return std::ranges::any_of(copies_, [item](const ItemCopyStep& copy) { return copy.RefersTo(item); });
}

void SelectionCopyStep::ForgetItem(const StreamItem* item) {
  for (ItemCopyStep& copy : copies_) copy.ForgetItem(item);
}

void ImagePixelsStep::Restore(UndoContext& context) { context.WriteImagePixels(imageSlot_, pixels_); }

void CreatedItemStep::Restore(UndoContext& context) {
  // Numbers of -1 are passed over; a number listed twice is sent to the context twice.
  for (int32_t number : itemNumbers_)
    if (number != -1) context.RemoveItemByNumber(number);
}
