// The steps of the undo ring: each remembers enough to put one thing back.
#include "core/undo_step.h"

#include <algorithm>

#include "core/archive_error.h"
#include "core/chunk_reader.h"
#include "core/stream_item.h"

void ItemCopyStep::Capture(StreamItem& item) {
  item_ = &item;
  MemoryFile stored;
  try {
    StreamItem::WriteChunk(item, stored);
  } catch (const ArchiveError&) {
    // An item too large for a chunk cannot be put back; undoing this step then does nothing.
    copy_.reset();
    return;
  }
  copy_.emplace(std::move(stored));
}

void ItemCopyStep::Restore(const UndoSeams& seams) {
  if (!item_ || !copy_) return;
  copy_->Seek(0);
  std::optional<ChunkPeek> peek = PeekChunkHeader(*copy_);
  if (!peek || peek->tag != item_->GetTypeTag()) return;
  ChunkReadLog log;
  StreamItem::ReadChunk(*item_, *copy_, log);
  if (seams.itemRestored) seams.itemRestored(*item_);
}

void ItemCopyStep::ForgetItem(const StreamItem* item) {
  if (RefersTo(item)) item_ = nullptr;
}

void DeletedItemStep::Restore(const UndoSeams& seams) {
  if (!copy_ || !seams.addStoredItem) return;
  copy_->Seek(0);
  seams.addStoredItem(*copy_);
}

void SelectionCopyStep::Capture(std::span<StreamItem* const> items) {
  copies_.clear();
  copies_.reserve(items.size());
  for (StreamItem* item : items) {
    if (!item) continue;
    copies_.emplace_back().Capture(*item);
  }
}

void SelectionCopyStep::Restore(const UndoSeams& seams) {
  for (ItemCopyStep& copy : copies_) copy.Restore(seams);
}

bool SelectionCopyStep::RefersTo(const StreamItem* item) const {
  return std::ranges::any_of(copies_, [item](const ItemCopyStep& copy) { return copy.RefersTo(item); });
}

void SelectionCopyStep::ForgetItem(const StreamItem* item) {
  for (ItemCopyStep& copy : copies_) copy.ForgetItem(item);
}

void ImagePixelsStep::Restore(const UndoSeams& seams) {
  if (seams.writeImagePixels) seams.writeImagePixels(imageSlot_, pixels_);
}

void CreatedItemStep::Restore(const UndoSeams& seams) {
  if (itemNumber_ != -1 && seams.removeItemByNumber) seams.removeItemByNumber(itemNumber_);
}
