// Default item names: a word and the count of items of that kind made so far, from 1 ("Lathe1", "QMesh2").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class NamedKind { Lathe, Line, Loft, Mesh, QMesh, Group, MergeGroup };
inline constexpr std::array kNamedKinds = {NamedKind::Lathe, NamedKind::Line,  NamedKind::Loft,      NamedKind::Mesh,
                                           NamedKind::QMesh, NamedKind::Group, NamedKind::MergeGroup};

// The word of the kind's names ("Merge Group").
std::string_view DefaultNameWord(NamedKind kind);
// The kind whose word this is, blanks aside (a played script line has lost them); none for another word.
std::optional<NamedKind> NamedKindOfWord(std::string_view word);

// Counts one more item of the kind and returns its number.
int CountNewItem(NamedKind kind);
// The word and the number of one more item of the kind.
std::string NextDefaultName(NamedKind kind);

// How many items of the kind were counted so far. Setting it lets a recording's replay name its items as
// the recording did, whatever was made before it; a negative count is taken as 0.
int ItemsCounted(NamedKind kind);
void SetItemsCounted(NamedKind kind, int count);
