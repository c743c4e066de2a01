// The group tree: derived from the items' own and parent numbers, answering which items lie below which.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class EditItem;

// One node: an item (none for the root, id -1) and the nodes whose items name it as parent.
struct GroupNode {
  int32_t id = -1;
  EditItem* item = nullptr;
  int parent = -1;                 // index of the parent node; -1 for the root
  std::pmr::vector<int> children;  // node indices, in insertion order
};

// Nodes live in one array and refer to each other by index, so no walk recurses and a deep parent
// chain cannot exhaust the stack.
class GroupTree {
 public:
  GroupTree() { Clear(); }

  // Resets to the bare root.
  void Clear();
  // Resets and inserts every item in order.
  void Rebuild(std::span<EditItem* const> items);
  // Inserts an item: it first adopts the root's direct children that name its number as parent (never
  // for an unset number, -1), then goes under the first node, depth first, whose id is its parent
  // number, or under the root when there is none.
  void Insert(EditItem* item);

  // True when b lies strictly below a.
  bool IsAncestor(const EditItem* a, const EditItem* b) const;
  // Every item strictly below `item`, depth first, parents before children.
  std::vector<EditItem*> ItemsUnder(const EditItem* item) const;

  static constexpr int kRoot = 0;
  const GroupNode& Node(int index) const { return nodes_[static_cast<size_t>(index)]; }
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  // The node of an item, -1 when it is not in the tree.
  int NodeOf(const EditItem* item) const;

 private:
  // The first node, depth first, with this id; `adopted` says whether the node being inserted took
  // children, which are then not yet reachable and must not be found.
  int FindFirst(int32_t id, bool adopted) const;
  // Whether the node hangs below the root (not below a node still being inserted).
  bool IsReachable(int node) const;

  // The first node with an id, and whether others share it.
  struct IdNodes {
    int first = -1;
    bool shared = false;
  };
  // The entry of an id; null when no node has it.
  const IdNodes* FindId(int32_t id) const;

  // The nodes' lists of children come from here and go all at once when the tree is cleared: a rebuild
  // of a long chain makes no call on the heap per item. Declared first, so it outlives the lists.
  std::pmr::monotonic_buffer_resource arena_;
  std::vector<GroupNode> nodes_;
  // Each item carries its node index (EditItem::GroupNodeHint), so no map from items to nodes is kept.
  // Ids from 0 to a little past the item count of a rebuild, as items are numbered, are looked up in a
  // table by id; any other id in a map.
  std::vector<IdNodes> denseIds_;
  std::unordered_map<int32_t, IdNodes> sparseIds_;
  // Parent numbers named by root children that wait for their parent to come later in the list.
  std::unordered_set<int32_t> waitingFor_;
};
