// What the exports write: the scene's objects with a surface, each followed by its mirror copy when it
// shows one, as separate parts.
#pragma once

#include <string>
#include <vector>

#include "modelling/surfaces/surface_object.h"

class EditItem;
class SceneItems;

// One object of an export: an item's triangles as they are, or reflected about its mirror plane.
struct ExportPart {
  EditItem* item = nullptr;
  bool mirrored = false;

  // The triangles with `indexBase` added; the mirror copy's winding is reversed so it still faces out.
  MeshArrays Arrays(int indexBase = 0) const;
  // The item's name, or "NoName" for an unnamed one.
  std::string Name() const;
};

// Said instead of writing a file without a single triangle, which other programs refuse.
inline constexpr const char* kNothingToExport = "There is nothing to export.";

// Every item of the object list with a surface, hidden ones and those on hidden layers included.
std::vector<ExportPart> AllParts(const SceneItems& items);
// Only the visible objects: with a surface, not hidden, on a visible layer.
std::vector<ExportPart> VisibleParts(SceneItems& items);
