// Default item names and the counts they are made from.
#include "modelling/objects/default_names.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::array<std::string_view, kNamedKinds.size()> kWords = {"Lathe", "Line",  "Loft",       "Mesh",
                                                                     "QMesh", "Group", "Merge Group"};

// Counted since start-up, as every item of the program shares them.
std::array<int, kNamedKinds.size()>& Counts() {
  static std::array<int, kNamedKinds.size()> counts{};
  return counts;
}

int& CountOf(NamedKind kind) { return Counts()[static_cast<size_t>(kind)]; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view DefaultNameWord(NamedKind kind) { return kWords[static_cast<size_t>(kind)]; }

std::optional<NamedKind> NamedKindOfWord(std::string_view word) {
  std::string bare(word);
  std::erase_if(bare, IsBlank);
  for (NamedKind kind : kNamedKinds) {
    std::string known(DefaultNameWord(kind));
    std::erase_if(known, IsBlank);
    if (known == bare) return kind;
  }
  return std::nullopt;
}

int CountNewItem(NamedKind kind) {
  int& count = CountOf(kind);
  if (count < std::numeric_limits<int>::max()) ++count;
  return count;
}

std::string NextDefaultName(NamedKind kind) {
  return std::string(DefaultNameWord(kind)) + std::to_string(CountNewItem(kind));
}

int ItemsCounted(NamedKind kind) { return CountOf(kind); }

void SetItemsCounted(NamedKind kind, int count) { CountOf(kind) = std::max(count, 0); }
