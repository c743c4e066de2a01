// The scene's object list, selection, clipboard, deletion and walks.
#include "modelling/objects/scene_items.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/activity.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "core/undo_manager.h"
#include "modelling/objects/edit_item.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/geometry/transform_about.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

// CurrentScene and both LinkedObjectOf overloads dereference this without a check, so
// SetCurrentScene must have set a scene first.
SceneItems* g_currentScene = nullptr;

constexpr const char* kDeleteLabel = "Delete";

// Deleting items empties the undo ring: its steps may refer to them.
void EmptyUndoRing() { g_pUndoManager->Clear(); }

void PushUndoStep(std::unique_ptr<UndoStep> step, std::string label) {
  g_pUndoManager->PushStep(std::move(step), std::move(label));
}

// m moves positions; direction turns direction vectors and is set only for rotations, so for Move
// and Scale the transforms receive null.
struct TransformPair {
  platform::Matrix m;
  std::optional<platform::Matrix> direction;
};

// The matrices of a transform verb; none for other verbs and for a rotation about a zero axis (which a
// replayed script may not have set), which would flatten the geometry.
std::optional<TransformPair> MatricesForVerb(const SceneItems& scene, const std::string& verb,
                                             const std::string& arguments) {
  if (verb == "Move") {
    const Vec3 t = ParseVector(arguments);
    return TransformPair{MatrixTranslate(t.x, t.y, t.z), std::nullopt};
  }
  if (verb == "Rotate") {
    const Vec3 axis = scene.GetVectorB();
    if (platform::LengthSquared(axis) == 0) return std::nullopt;
    const float angle = ParseFloat(arguments);
    return TransformPair{MatrixRotateAbout(scene.GetVectorA(), axis, angle), platform::MatrixRotationAxis(axis, angle)};
  }
  if (verb == "Scale") {
    return TransformPair{MatrixScaleAbout(scene.GetVectorA(), ParseFloat(arguments)), std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

SceneItems& CurrentScene() { return *g_currentScene; }
// Returns the scene that was current, so a caller can put it back.
SceneItems* SetCurrentScene(SceneItems* scene) { return std::exchange(g_currentScene, scene); }

SceneObject& LinkedObjectOf(SceneObject& x) { return g_currentScene->ResolveLinkedObject(x); }

const SceneObject& LinkedObjectOf(const SceneObject& x) { return g_currentScene->ResolveLinkedObject(x); }

// The scratch curve starts with kExcluded, the flag NextVisibleObject skips.
SceneItems::SceneItems(const BrushRecords& brushes) : brushes_(brushes) {
  scratchCurve_.SetFlag(item_flags::kExcluded, true);
}

SceneItems::~SceneItems() = default;

// Takes ownership and returns the stored item, or null for null input; an unset number becomes
// NextItemNumber, which scans the whole list. The group tree is not rebuilt here, so group queries
// miss the item until RebuildGroupTree runs.
EditItem* SceneItems::AddObject(std::unique_ptr<EditItem> item, bool at_front) {
  if (!item) return nullptr;
  if (item->GetItemNumber() == -1) item->SetItemNumber(NextItemNumber());
  EditItem* raw = item.get();
  if (at_front)
    objects_.insert(objects_.begin(), std::move(item));
  else
    objects_.push_back(std::move(item));
  return raw;
}

// Hands back ownership, or null when the item is not in the list. The cursor steps back past the
// removed slot so the walk still yields the same next item: with cursor_ 3 and index 1 it becomes
// 2. The group tree is left for the caller to rebuild.
std::unique_ptr<EditItem> SceneItems::RemoveObject(const EditItem* item) {
  const auto it = std::find_if(objects_.begin(), objects_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<EditItem> taken = std::move(*it);
  const size_t index = static_cast<size_t>(it - objects_.begin());
  objects_.erase(it);
  if (cursor_ > index) --cursor_;
  if (selected_ == taken.get()) selected_ = nullptr;
  return taken;
}

// The replacement takes the item's slot, keeping list order, and the old item is returned; a
// missing item or a null replacement returns null and changes nothing. The selection follows the
// replacement.
std::unique_ptr<EditItem> SceneItems::ReplaceObject(const EditItem* item, std::unique_ptr<EditItem> replacement) {
  const auto it = std::find_if(objects_.begin(), objects_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == objects_.end() || !replacement) return nullptr;
  if (selected_ == item) selected_ = replacement.get();
  std::swap(*it, replacement);
  return replacement;
}

// Keeps whatever number the item has, -1 included, so a batch can be added and then numbered in
// one pass by NumberUnnumberedItems.
EditItem* SceneItems::AppendUnnumbered(std::unique_ptr<EditItem> item) {
  if (!item) return nullptr;
  objects_.push_back(std::move(item));
  return objects_.back().get();
}

void SceneItems::NumberUnnumberedItems() {
  // Each new number is the highest so far plus one, found once rather than per item.
  // A long list's items lie far beyond the caches: each is asked for a few items ahead of its turn.
  constexpr size_t kAhead = 8;
  int32_t highest = 0;
  bool unnumbered = false;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (i + kAhead < objects_.size()) __builtin_prefetch(objects_[i + kAhead].get());
    const int32_t number = objects_[i]->GetItemNumber();
    highest = std::max(highest, number);
    unnumbered = unnumbered || number == -1;
  }
  if (!unnumbered) return;
  // With numbers 4, -1, 7, -1 the highest is 7, so the unnumbered items take 8 and 9 in list
  // order; highest starts at 0, so a list with no numbers set starts at 1.
  int32_t next = highest + 1;
  for (auto& item : objects_)
    if (item->GetItemNumber() == -1) item->SetItemNumber(next++);
}

// Moves every item of other to the end of this list and leaves other empty. Other's selection and
// cursor are reset because they would name moved items, and both trees are rebuilt because their
// nodes hold item pointers. Item numbers stay as they are.
void SceneItems::AdoptObjects(SceneItems& other) {
  if (&other == this) return;
  other.selected_ = nullptr;
  other.cursor_ = 0;
  objects_.reserve(objects_.size() + other.objects_.size());
  for (auto& item : other.objects_) objects_.push_back(std::move(item));
  other.objects_.clear();
  other.RebuildGroupTree();
  RebuildGroupTree();
}

// Gives the selected item's selected curve, not the selected item itself; null when nothing is
// selected.
EditItem* SceneItems::GetSelectedOwner() const { return selected_ ? selected_->GetSelectedCurve() : nullptr; }

bool SceneItems::IsSelection(const EditItem* x) const {
  if (!selected_ || !x) return false;
  // True for the selected item and for its selected curve.
  return x == selected_ || x == selected_->GetSelectedCurve();
}

// Strictly below, so the selected item itself is not in its own group.
bool SceneItems::IsInSelectedGroup(const EditItem* x) const { return selected_ && tree_.IsAncestor(selected_, x); }

void SceneItems::MarkSelectedChanged() {
  if (selected_) selected_->SetChanged(true);
}

void SceneItems::RegenerateSelected() {
  if (selected_) selected_->Rebuild();
}

bool SceneItems::IsLayerVisible(const EditItem& item) const { return TestFlag(item.GetLayer()); }

std::array<uint8_t, kLayerCount> SceneItems::MarkUsedLayers() const {
  std::array<uint8_t, kLayerCount> used{};
  for (const auto& item : objects_) used[LayerOf(item->GetLayer())] = 1;
  return used;
}

// A linear scan; when numbers repeat, the first in list order wins.
EditItem* SceneItems::FindObjectById(int32_t number) const {
  for (const auto& item : objects_)
    if (item->GetItemNumber() == number) return item.get();
  return nullptr;
}

// Only items with a surface can match, and an empty name never matches.
EditItem* SceneItems::FindObjectByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& item : objects_)
    if (item->HasSurface() && item->GetName() == name) return item.get();
  return nullptr;
}

// The link is x's second name. It yields null when that name is empty, equals x's own name, or
// names an item whose mesh is x itself, so an object never resolves to itself.
EditItem* SceneItems::FindLinkedItem(const SceneObject& x) const {
  const std::string& link = x.GetSecondName();
  if (link.empty() || link == x.GetName()) return nullptr;
  EditItem* item = FindObjectByName(link);
  const SceneObject* target = item ? item->GetMesh() : nullptr;
  return target && target != &x ? item : nullptr;
}

SceneObject& SceneItems::ResolveLinkedObject(SceneObject& x) const {
  EditItem* item = FindLinkedItem(x);
  // Falls back to x when there is no linked item, so callers always get an object to read maps
  // from.
  return item ? *item->GetMesh() : x;
}

const SceneObject& SceneItems::ResolveLinkedObject(const SceneObject& x) const {
  EditItem* item = FindLinkedItem(x);
  return item ? *item->GetMesh() : x;
}

std::vector<EditItem*> SceneItems::ObjectsShapedByMap(int textureSlot) const {
  std::vector<EditItem*> shaped;
  for (const auto& item : objects_) {
    const SceneObject* surface = item->HasSurface() ? item->GetMesh() : nullptr;
    if (!surface) continue;
    // Maps are read from the linked object, so an item counts when the object it links to has
    // textureSlot in its kelpa or warp slot.
    const SceneObject& maps = ResolveLinkedObject(*surface);
    if (maps.GetTextureIndex(static_cast<int>(MapKind::KelpaMap)) == textureSlot ||
        maps.GetTextureIndex(static_cast<int>(MapKind::WarpMap)) == textureSlot)
      shaped.push_back(item.get());
  }
  return shaped;
}

void SceneItems::FollowShapingMaps() {
  for (const auto& item : objects_) item->FollowShapingMap();
}

// The highest number plus one, never below 1; each call scans the whole list.
int32_t SceneItems::NextItemNumber() const {
  int32_t highest = 0;
  for (const auto& item : objects_) highest = std::max(highest, item->GetItemNumber());
  return highest + 1;
}

// NextSelectionObject and NextVisibleObject advance the same cursor_, so one walk must finish, or
// cursor_ be reset to 0, before another starts. Once past the end, both keep returning null.
EditItem* SceneItems::NextSelectionObject() {
  while (cursor_ < objects_.size()) {
    EditItem* item = objects_[cursor_++].get();
    if (IsInSelectionGroup(item)) return item;
  }
  return nullptr;
}

EditItem* SceneItems::NextVisibleObject() {
  while (cursor_ < objects_.size()) {
    EditItem* item = objects_[cursor_++].get();
    if (item->HasSurface() && !item->TestFlag(item_flags::kExcluded) && IsLayerVisible(*item)) return item;
  }
  return nullptr;
}

// The tree is built in list order, which decides which node wins a shared number and the order in
// which ItemsUnder returns items.
void SceneItems::RebuildGroupTree() {
  std::vector<EditItem*> items;
  items.reserve(objects_.size());
  for (const auto& item : objects_) items.push_back(item.get());
  tree_.Rebuild(items);
}

// Any parent change rebuilds the whole tree, so the new placement shows in group queries at once.
void SceneItems::SetParent(int32_t n) {
  if (!selected_) return;
  selected_->SetParentNumber(n);
  RebuildGroupTree();
}

template <typename Fn>
void SceneItems::ForEachSelectionObject(Fn fn) const {
  if (!selected_) return;
  // Gathered once, so a deep group costs one walk rather than one per item.
  const std::vector<EditItem*> under = tree_.ItemsUnder(selected_);
  // fn sees items in list order, not tree order; the selection and its selected curve are included
  // through IsSelection.
  const std::unordered_set<const EditItem*> group(under.begin(), under.end());
  for (const auto& item : objects_)
    if (IsSelection(item.get()) || group.contains(item.get())) fn(*item);
}

void SceneItems::FlagSelectionObjects(bool on) {
  ForEachSelectionObject([on](EditItem& item) { item.SetFlag(item_flags::kExcluded, on); });
}

void SceneItems::UpdateSelectionObjects(uint32_t layer) {
  ForEachSelectionObject([layer](EditItem& item) { item.SetLayer(layer); });
}

void SceneItems::TransformSelection(const platform::Matrix& m, const platform::Matrix* direction) {
  if (!selected_) return;
  // A selected curve is transformed on its own; only when there is none do the selected item and
  // every item under it move.
  if (selected_->HasSelectedCurve()) {
    if (EditItem* curve = selected_->GetSelectedCurve()) curve->Transform(m, direction);
    return;
  }
  ForEachSelectionObject([&](EditItem& item) { item.Transform(m, direction); });
}

void SceneItems::TransformSelectionByVerb(const std::string& verb, const std::string& arguments) {
  const auto pair = MatricesForVerb(*this, verb, arguments);
  // An unknown verb, or a rotation about a zero axis, leaves the selection untouched.
  if (pair) TransformSelection(pair->m, pair->direction ? &*pair->direction : nullptr);
}

void SceneItems::TransformItemByVerb(EditItem& item, const std::string& verb, const std::string& arguments) {
  const auto pair = MatricesForVerb(*this, verb, arguments);
  if (pair) item.Transform(pair->m, pair->direction ? &*pair->direction : nullptr);
}

// lo and hi are only widened, never reset. Members without bounds add nothing, and an item outside
// the tree has no members.
void SceneItems::GrowBoundsUnder(const EditItem* item, Vec3& lo, Vec3& hi) const {
  if (!item) return;
  for (const EditItem* member : tree_.ItemsUnder(item)) {
    if (!member->HasBounds()) continue;
    lo = platform::Minimize(lo, member->BoundsMin());
    hi = platform::Maximize(hi, member->BoundsMax());
  }
}

void SceneItems::ToggleHide() {
  if (!selected_) return;
  // The new state comes from the selected item alone, so a group with mixed states becomes
  // uniform: a visible group holding a hidden member ends with both hidden.
  const bool hide = !selected_->TestFlag(item_flags::kExcluded);
  selected_->SetFlag(item_flags::kExcluded, hide);
  for (EditItem* member : tree_.ItemsUnder(selected_)) member->SetFlag(item_flags::kExcluded, hide);
  MarkAllViewsDirty();
}

bool SceneItems::SelectEditItem(const Ray& ray) {
  // Only hits nearer than the starting 0.1 count, and the strict comparison keeps the earlier item
  // on a tie; with no such hit the selection becomes null.
  float best_distance = 0.1f;
  EditItem* best = nullptr;
  for (const auto& item : objects_) {
    if (!IsLayerVisible(*item) || item->IsHidden()) continue;
    const PickHit hit = item->IntersectRay(ray);
    if (hit.distance < best_distance) {
      best_distance = hit.distance;
      best = item.get();
    }
  }
  const bool changed = best != selected_;
  selected_ = best;
  MarkAllViewsDirty();
  return changed;
}

// The selected item's clone goes first, with parent -1, so it pastes as a top-level item; the
// members follow in list order and keep their parent numbers. With nothing selected, the clipboard
// keeps its contents.
void SceneItems::Copy() {
  if (!selected_) return;
  clipboard_.clear();
  for (const auto& item : objects_) {
    if (item.get() == selected_) {
      auto clone = item->Clone();
      clone->SetParentNumber(-1);
      clipboard_.insert(clipboard_.begin(), std::move(clone));
    } else if (IsInSelectedGroup(item.get())) {
      clipboard_.push_back(item->Clone());
    }
  }
}

void SceneItems::Cut() {
  // Copy runs first because DeleteSelection destroys the items it would clone.
  Copy();
  DeleteSelection();
}

std::vector<int32_t> SceneItems::Paste(bool mirror) {
  // Existing items are marked old so RenumberNewItems touches only the pasted clones; the first
  // clone, which Copy placed as the selected item's, becomes the selection.
  selected_ = nullptr;
  for (auto& item : objects_) {
    item->SetFlag(item_flags::kMarkOld, true);
    item->SetFlag(item_flags::kMarkRemapped, false);
  }
  // Taken before any clone is added: with base 10 and three clipboard items, the pasted items are
  // numbered 10, 11 and 12, the numbers returned.
  const int32_t base = NextItemNumber();
  mergeBase_ = base;
  for (const auto& source : clipboard_) {
    auto clone = source->Clone();
    clone->ClearSceneMarks();
    if (mirror) {
      // A mirrored clone is flipped in x, has its Flag20 state toggled, and is rebuilt.
      clone->Transform(platform::MatrixScaling(-1, 1, 1), nullptr);
      clone->SetFlag20(!clone->HasFlag20());
      clone->Rebuild();
    }
    if (!selected_) selected_ = clone.get();
    objects_.push_back(std::move(clone));
  }
  RenumberNewItems(base);
  RebuildGroupTree();
  RedrawEverything();
  std::vector<int32_t> numbers(clipboard_.size());
  std::iota(numbers.begin(), numbers.end(), base);
  return numbers;
}

void SceneItems::RenumberNewItems(int32_t base) {
  using item_flags::kMarkOld;
  using item_flags::kMarkRemapped;
  // Each new item takes the next number; the first new item that had a number passes its new number to
  // every new item naming that number as parent, each remapped at most once. One map of old to new
  // numbers does that in a single pass rather than one pass over the list per item.
  std::unordered_map<int32_t, int32_t> renumbered;
  int32_t next = base;
  for (auto& item : objects_) {
    // With a clipboard of group 5 and members 6 and 7, both with parent 5, and base 20, the items
    // become 20, 21 and 22, and the members' parent 5 maps to 20. A parent number that no pasted
    // item had stays as it was.
    if (item->TestFlag(kMarkOld)) continue;
    const int32_t old = item->GetItemNumber();
    item->SetItemNumber(next);
    // An item that had no number names nobody's parent: remapping -1 would swallow every new
    // top-level item, itself included.
    if (old != -1) renumbered.try_emplace(old, next);
    ++next;
  }
  for (auto& item : objects_) {
    if (item->TestFlag(kMarkOld | kMarkRemapped)) continue;
    if (const auto it = renumbered.find(item->GetParentNumber()); it != renumbered.end())
      item->SetParentNumber(it->second);
  }
  // Both marks are cleared on every item, so the next paste starts clean.
  for (auto& item : objects_) item->SetFlag(kMarkOld | kMarkRemapped, false);
}

// Removes every item marked kMarkDelete; the undo ring is emptied only when asked and something
// went. The cursor, selection and group tree are reset in every case, even when nothing was
// marked.
void SceneItems::DeleteMarked(bool empty_undo_ring) {
  const size_t before = objects_.size();
  std::erase_if(objects_, [](const auto& item) { return item->TestFlag(item_flags::kMarkDelete); });
  if (empty_undo_ring && objects_.size() != before) EmptyUndoRing();
  cursor_ = 0;
  selected_ = nullptr;
  RebuildGroupTree();
  RedrawEverything();
}

void SceneItems::DeleteSelection() {
  // The selection and everything under it are marked, then removed in one pass that empties the
  // undo ring.
  ForEachSelectionObject([](EditItem& item) { item.SetFlag(item_flags::kMarkDelete, true); });
  DeleteMarked(true);
}

void SceneItems::DeleteSelected() {
  if (!selected_) return;
  auto step = std::make_unique<DeletedItemStep>();
  // Captured while the item still exists, so undo can put it back.
  step->Capture(*selected_);
  RemoveSelectedWith(std::move(step));
}

void SceneItems::DeleteSelectedCurve() {
  if (!selected_ || !selected_->HasSelectedCurve()) return;
  // Taken before the curve goes: undoing the deletion must bring back an item that still has it. An item
  // that stays is read back from it; one that goes is added again.
  auto before = std::make_unique<ItemCopyStep>();
  before->Capture(*selected_);
  if (selected_->DeleteSelectedCurve())
    RemoveSelectedWith(std::make_unique<DeletedItemStep>(std::move(*before)));
  else
    PushUndoStep(std::move(before), kDeleteLabel);
}

void SceneItems::RemoveSelectedWith(std::unique_ptr<UndoStep> step) {
  // The removed item is kept alive until the ring is emptied, so no old step outlives an item it
  // may refer to. The new step is pushed afterwards and is left as the only one.
  std::unique_ptr<EditItem> removed = RemoveObject(selected_);
  EmptyUndoRing();
  PushUndoStep(std::move(step), kDeleteLabel);
  removed.reset();
  selected_ = nullptr;
  RebuildGroupTree();
  RedrawEverything();
}

// Marks every item with that number, so duplicates all go.
void SceneItems::DeleteByNumber(int32_t number) {
  for (auto& item : objects_)
    if (item->GetItemNumber() == number) item->SetFlag(item_flags::kMarkDelete, true);
  // Undoing a creation comes here: the rest of the ring stays.
  DeleteMarked(false);
}

bool SceneItems::RemoveEmptyItems() {
  const size_t before = objects_.size();
  // The selected item stays even when empty, so selected_ remains valid; returns whether anything
  // was removed.
  std::erase_if(objects_, [this](const auto& item) { return item.get() != selected_ && item->IsEmpty(); });
  if (objects_.size() == before) return false;
  EmptyUndoRing();
  cursor_ = 0;
  MarkAllViewsDirty();
  RebuildGroupTree();
  return true;
}

void SceneItems::DeleteAllObjects() {
  selected_ = nullptr;
  // The ring is emptied only when there were items to lose.
  if (!objects_.empty()) EmptyUndoRing();
  objects_.clear();
  cursor_ = 0;
  MarkAllViewsDirty();
  RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
}

void SceneItems::BeginWidget() {
  widgetRunning_ = true;
  widgetCurve_ = dynamic_cast<const EditCurve*>(GetSelectedOwner());
  // Only when the selected curve is an EditCurve does the scratch curve take a copy of its curve;
  // otherwise widgetCurve_ is null and the scratch curve keeps its old contents.
  if (widgetCurve_) scratchCurve_.GetCurve() = widgetCurve_->GetCurve();
}

void SceneItems::EndWidget() {
  widgetRunning_ = false;
  widgetCurve_ = nullptr;
}
