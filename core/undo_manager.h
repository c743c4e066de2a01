// The undo ring: the last 24 undoable steps, the newest undone on request; command target "UndoManager".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/command_target.h"
#include "core/undo_step.h"

class StreamItem;

// Edit code asks for a step by command line ("!UndoManager:SaveSelection:<label>") just before an
// edit, so scripts record the request. The ring keeps no undone steps: there is no redo.
class UndoManager : public CommandTarget {
 public:
  static constexpr int kRingSize = 24;
  static constexpr const char* kCreateLabel = "Create";

  explicit UndoManager(UndoContext& context) : context_(context) {}

  // "SaveEditItem" (the selected object) and "SaveSelection", with the label as argument; both only
  // when an object is selected. Other verbs are ignored.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "UndoManager"; }

  // A missing step is ignored; the step in the next place (the oldest once the ring is full) goes.
  void PushStep(std::unique_ptr<UndoStep> step, std::string label);
  void SaveItem(StreamItem& item, std::string label);
  // Called before the item is removed from the scene.
  void SaveDeletedItem(StreamItem& item, std::string label);
  // Pushes nothing when no object is selected.
  void SaveSelection(std::string label);
  void AddStep(uint32_t imageSlot, std::span<const std::byte> pixels, std::string label);
  void SaveCreated(int32_t itemNumber) { SaveCreated(std::span<const int32_t>(&itemNumber, 1)); }
  // One step for items made together, such as everything a paste made; nothing for none.
  void SaveCreated(std::span<const int32_t> itemNumbers);
  // Restores and drops the newest step; nothing (not even the views' dirty marks) when its place is empty.
  void Undo();
  // Destroys every step; count and head stay as they are.
  void Clear();
  // The item is about to be destroyed: no step will touch it again.
  void ForgetItem(const StreamItem* item);

  int Count() const { return count_; }
  int Head() const { return head_; }
  // The step in a place of the ring, or null.
  const UndoStep* StepAt(int place) const { return steps_[static_cast<size_t>(place)].get(); }

 private:
  UndoContext& context_;
  std::array<std::unique_ptr<UndoStep>, kRingSize> steps_;
  int count_ = 0;
  int head_ = 0;
};

// The undo ring of the one activity; null while there is none.
extern UndoManager* g_pUndoManager;
