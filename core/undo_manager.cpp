// The undo ring: the last 24 undoable steps, the newest undone on request.
#include "core/undo_manager.h"

#include <algorithm>
#include <vector>

#include "core/redraw.h"

// Only SaveEditItem and SaveSelection are handled; any other verb, or no selected object, does
// nothing, and the arguments become the step's label.
void UndoManager::HandleCommand(const std::string& verb, const std::string& arguments) {
  if (verb != "SaveEditItem" && verb != "SaveSelection") return;
  StreamItem* selected = context_.SelectedObject();
  if (!selected) return;
  if (verb == "SaveEditItem")
    SaveItem(*selected, arguments);
  else
    SaveSelection(arguments);
}

void UndoManager::PushStep(std::unique_ptr<UndoStep> step, std::string label) {
  if (!step) return;
  // head_ moves before the store, so it always indexes the newest step; once the ring is full, the
  // slot reused is the oldest, and head_ at kRingSize - 1 wraps to 0.
  head_ = (head_ + 1) % kRingSize;
  // count_ stops at kRingSize however many steps are pushed.
  count_ = std::min(count_ + 1, kRingSize);
  step->SetLabel(std::move(label));
  steps_[static_cast<size_t>(head_)] = std::move(step);
}

void UndoManager::SaveItem(StreamItem& item, std::string label) {
  auto step = std::make_unique<ItemCopyStep>();
  step->Capture(item);
  PushStep(std::move(step), std::move(label));
}

void UndoManager::SaveDeletedItem(StreamItem& item, std::string label) {
  auto step = std::make_unique<DeletedItemStep>();
  step->Capture(item);
  PushStep(std::move(step), std::move(label));
}

void UndoManager::SaveSelection(std::string label) {
  if (!context_.SelectedObject()) return;
  const std::vector<StreamItem*> items = context_.SelectionObjects();
  auto step = std::make_unique<SelectionCopyStep>();
  step->Capture(items);
  PushStep(std::move(step), std::move(label));
}

void UndoManager::AddStep(uint32_t imageSlot, std::span<const std::byte> pixels, std::string label) {
  PushStep(std::make_unique<ImagePixelsStep>(imageSlot, pixels), std::move(label));
}

void UndoManager::SaveCreated(std::span<const int32_t> itemNumbers) {
  // An empty list pushes no step.
  if (itemNumbers.empty()) return;
  auto step = std::make_unique<CreatedItemStep>();
  step->Capture(itemNumbers);
  PushStep(std::move(step), kCreateLabel);
}

void UndoManager::Undo() {
  // The newest slot is read; when it is empty, Undo returns without moving head_ or count_.
  std::unique_ptr<UndoStep>& place = steps_[static_cast<size_t>(head_)];
  if (!place) return;
  // Taken out of the ring first, so a restore that pushes or clears cannot destroy it mid-call.
  std::unique_ptr<UndoStep> step = std::move(place);
  step->Restore(context_);
  count_ = std::max(count_ - 1, 0);
  // head_ steps back one, wrapping from 0 to kRingSize - 1, so the next Undo restores the step
  // before.
  head_ = (head_ + kRingSize - 1) % kRingSize;
  MarkAllViewsDirty();
}

void UndoManager::Clear() {
  // Only the slots are emptied; head_ and count_ stay, and Undo then finds an empty slot and does
  // nothing.
  for (std::unique_ptr<UndoStep>& step : steps_) step.reset();
}

void UndoManager::ForgetItem(const StreamItem* item) {
  // Each held step is told to drop its hold on the item.
  for (std::unique_ptr<UndoStep>& step : steps_)
    if (step) step->ForgetItem(item);
}
