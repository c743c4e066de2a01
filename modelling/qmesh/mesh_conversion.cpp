// Conversion of surface items into quad meshes.
#include "modelling/qmesh/mesh_conversion.h"

#include <utility>

#include "core/activity.h"
#include "core/redraw.h"
#include "core/undo_manager.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/object_render.h"

std::unique_ptr<QMesh> ConvertToMesh(EditItem& item) {
  if (item.GetVertexCount() < 3) return nullptr;
  // The faces counted by taking them: counting first would walk the triangles twice.
  MeshArrays arrays = item.GetMeshArrays(0, false);
  if (arrays.faces.empty()) return nullptr;
  auto mesh = std::make_unique<QMesh>();
  // The mesh takes the item's place in the group tree: its number as well as its parent's.
  mesh->SetItemNumber(item.GetItemNumber());
  mesh->SetParentNumber(item.GetParentNumber());
  // A symmetrical item stays so: the mesh is the one half, drawn and exported with its mirror.
  mesh->SetFlag1(item.HasFlag1());
  if (SurfaceObject* from = item.GetMesh()) {
    SurfaceObject& to = *mesh->GetMesh();
    const TextureSlots own = to.GetTextureSlots();
    to.CopyProperties(*from);
    TextureSlots slots = to.GetTextureSlots();
    slots.CopySlot(static_cast<int>(MapKind::KelpaMap), own);
    to.CopyTextureSlots(slots, true);
  }
  mesh->BuildFromConverted(std::move(arrays));
  return mesh;
}

bool ConvertSelectedToMesh(SceneItems& scene) {
  EditItem* selected = scene.GetSelected();
  if (!selected) return false;
  std::unique_ptr<QMesh> mesh = ConvertToMesh(*selected);
  if (!mesh) {
    scene.Deselect();
    scene.RebuildGroupTree();
    return false;
  }
  RedrawEverything();
  std::unique_ptr<EditItem> old = scene.ReplaceObject(selected, std::move(mesh));
  // Emptied before the old object goes, as its steps may refer to it.
  g_pUndoManager->Clear();
  old.reset();
  scene.RebuildGroupTree();
  return true;
}
