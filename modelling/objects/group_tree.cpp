// Building and querying the group tree without recursion.
#include "modelling/objects/group_tree.h"

#include <algorithm>
#include <utility>

#include "modelling/objects/edit_item.h"

void GroupTree::Clear() {
  nodes_.clear();
  arena_.release();
  nodes_.push_back(GroupNode{-1, nullptr, -1, std::pmr::vector<int>(&arena_)});
  denseIds_.clear();
  sparseIds_.clear();
  waitingFor_.clear();
}

void GroupTree::Rebuild(std::span<EditItem* const> items) {
  Clear();
  nodes_.reserve(items.size() + 1);
  denseIds_.assign(2 * items.size() + 16, IdNodes{});
  // Each item is read where it lies in memory, a long list's far beyond the caches: it is asked for a
  // few items ahead, so it has arrived when its turn comes.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + kAhead < items.size()) __builtin_prefetch(items[i + kAhead]);
    Insert(items[i]);
  }
}

const GroupTree::IdNodes* GroupTree::FindId(int32_t id) const {
  if (id >= 0 && static_cast<size_t>(id) < denseIds_.size()) {
    const IdNodes& entry = denseIds_[static_cast<size_t>(id)];
    return entry.first >= 0 ? &entry : nullptr;
  }
  const auto it = sparseIds_.find(id);
  return it != sparseIds_.end() ? &it->second : nullptr;
}

int GroupTree::FindFirst(int32_t id, bool adopted) const {
  if (id == -1) return kRoot;
  const IdNodes* entry = FindId(id);
  if (!entry) return -1;
  if (!entry->shared) return !adopted || IsReachable(entry->first) ? entry->first : -1;
  // Shared numbers: the first node met depth first, parent before children, children in order.
  std::vector<int> stack{kRoot};
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    if (n != kRoot && nodes_[static_cast<size_t>(n)].id == id) return n;
    const auto& children = nodes_[static_cast<size_t>(n)].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return -1;
}

void GroupTree::Insert(EditItem* item) {
  const int32_t number = item->GetItemNumber();
  const int index = static_cast<int>(nodes_.size());
  // Detached (parent -1) until placed.
  nodes_.push_back(GroupNode{number, item, -1, std::pmr::vector<int>(&arena_)});
  item->SetGroupNodeHint(index);

  // Items whose parent came later in the list wait under the root. An unset number adopts nothing, so
  // an unnumbered item never swallows the top-level items.
  // Only a number some root child waits for is worth a walk over the root's children, so a long list
  // of top-level items is not walked once per item.
  const auto waiting_for = number == -1 || waitingFor_.empty() ? waitingFor_.end() : waitingFor_.find(number);
  if (waiting_for != waitingFor_.end()) {
    waitingFor_.erase(waiting_for);
    auto& waiting = nodes_[kRoot].children;
    std::pmr::vector<int> kept(&arena_);
    for (int child : waiting) {
      if (nodes_[static_cast<size_t>(child)].item->GetParentNumber() == number) {
        nodes_[static_cast<size_t>(index)].children.push_back(child);
        nodes_[static_cast<size_t>(child)].parent = index;
      } else {
        kept.push_back(child);
      }
    }
    waiting = std::move(kept);
  }

  // The new node is not yet reachable from the root, so it can never land below itself.
  int place = FindFirst(item->GetParentNumber(), !nodes_[static_cast<size_t>(index)].children.empty());
  if (place < 0) place = kRoot;
  if (place == kRoot && item->GetParentNumber() != -1) waitingFor_.insert(item->GetParentNumber());
  nodes_[static_cast<size_t>(place)].children.push_back(index);
  nodes_[static_cast<size_t>(index)].parent = place;
  if (number != -1) {
    IdNodes& entry = number >= 0 && static_cast<size_t>(number) < denseIds_.size()
                         ? denseIds_[static_cast<size_t>(number)]
                         : sparseIds_[number];
    if (entry.first < 0)
      entry.first = index;
    else
      entry.shared = true;
  }
}

bool GroupTree::IsReachable(int node) const {
  // Only nodes just adopted by a node being inserted are detached, and they hang below it.
  for (int n = node; n != kRoot; n = nodes_[static_cast<size_t>(n)].parent)
    if (n < 0) return false;
  return true;
}

int GroupTree::NodeOf(const EditItem* item) const {
  if (!item) return -1;
  const int node = item->GroupNodeHint();
  // An item of another tree, or of an earlier build of this one, has a hint that names another node.
  const bool ours = node > kRoot && node < NodeCount() && nodes_[static_cast<size_t>(node)].item == item;
  return ours ? node : -1;
}

bool GroupTree::IsAncestor(const EditItem* a, const EditItem* b) const {
  if (!a || !b) return false;
  int n = NodeOf(b);
  if (n < 0) return false;
  for (n = nodes_[static_cast<size_t>(n)].parent; n > kRoot; n = nodes_[static_cast<size_t>(n)].parent)
    if (nodes_[static_cast<size_t>(n)].item == a) return true;
  return false;
}

std::vector<EditItem*> GroupTree::ItemsUnder(const EditItem* item) const {
  std::vector<EditItem*> result;
  const int start = NodeOf(item);
  if (start < 0) return result;
  std::vector<int> stack(nodes_[static_cast<size_t>(start)].children.rbegin(),
                         nodes_[static_cast<size_t>(start)].children.rend());
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    result.push_back(nodes_[static_cast<size_t>(n)].item);
    const auto& children = nodes_[static_cast<size_t>(n)].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return result;
}
