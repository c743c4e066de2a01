// What the exports write.
#include "modelling/exchange/export_parts.h"

#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"

namespace {

// Pushes the item as it is and then, only when HasFlag1 is set, a second part with mirrored true,
// so a mirror copy always comes right after its own item.
void AddParts(EditItem* item, std::vector<ExportPart>& parts) {
  parts.push_back({item, false});
  if (item->HasFlag1()) parts.push_back({item, true});
}

}  // namespace

MeshArrays ExportPart::Arrays(int indexBase) const { return item->GetMeshArrays(indexBase, mirrored); }

std::string ExportPart::Name() const {
  const std::string name = item->GetName();
  return name.empty() ? "NoName" : name;
}

// Walks the object list by index and keeps every item with a surface, with no visibility test.
std::vector<ExportPart> AllParts(const SceneItems& items) {
  std::vector<ExportPart> parts;
  for (int i = 0; i < items.GetObjectCount(); ++i)
    if (EditItem* item = items.GetObject(i); item->HasSurface()) AddParts(item, parts);
  return parts;
}

std::vector<ExportPart> VisibleParts(SceneItems& items) {
  std::vector<ExportPart> parts;
  // NextVisibleObject is used only after BeginObjectIteration, and the loop ends when it returns
  // null.
  items.BeginObjectIteration();
  while (EditItem* item = items.NextVisibleObject()) AddParts(item, parts);
  return parts;
}
