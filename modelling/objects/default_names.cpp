// Default item names and the counts they are made from.
#include "modelling/objects/default_names.h"

#include <algorithm>
#include <limits>

#include "core/command_text.h"

namespace {

// Keeps one running count per named kind, shared by every item for the whole run, and builds
// default names from a kind's word and its next count. The words must stay in the enum's order,
// because a kind's value indexes them.
constexpr std::array<std::string_view, kNamedKinds.size()> kWords = {"Lathe", "Line",  "Loft",       "Mesh",
                                                                     "QMesh", "Group", "Merge Group"};

// Counted since start-up, as every item of the program shares them.
std::array<int, kNamedKinds.size()>& Counts() {
  // Zero-initialised on first use, so the first item of a kind gets number 1.
  static std::array<int, kNamedKinds.size()> counts{};
  return counts;
}

int& CountOf(NamedKind kind) { return Counts()[static_cast<size_t>(kind)]; }

}  // namespace

std::string_view DefaultNameWord(NamedKind kind) { return kWords[static_cast<size_t>(kind)]; }

std::optional<NamedKind> NamedKindOfWord(std::string_view word) {
  for (NamedKind kind : kNamedKinds)
    if (SameIgnoringBlanks(DefaultNameWord(kind), word)) return kind;
  return std::nullopt;
}

int CountNewItem(NamedKind kind) {
  int& count = CountOf(kind);
  // Stops at the int maximum rather than overflowing; after that, each new item of the kind
  // repeats the maximum.
  if (count < std::numeric_limits<int>::max()) ++count;
  return count;
}

std::string NextDefaultName(NamedKind kind) {
  return std::string(DefaultNameWord(kind)) + std::to_string(CountNewItem(kind));
}

int ItemsCounted(NamedKind kind) { return CountOf(kind); }

void SetItemsCounted(NamedKind kind, int count) { CountOf(kind) = std::max(count, 0); }
