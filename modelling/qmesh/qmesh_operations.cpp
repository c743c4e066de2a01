// The quad mesh's mesh-wide operations: subdivision, mirror extrusion and attaching other quad meshes.
#include <vector>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_mirror.h"
#include "modelling/qmesh/qmesh_subdivision.h"
#include "platform/host/dialogs.h"

void QMesh::SaveUndoStep(const std::string& label) {
  g_pCommandRouter->SendCommand("!UndoManager:SaveEditItem:" + label);
}

void QMesh::ReportRefusal(const std::string& text) {
  platform::GetDialogHost().ShowMessage(text, kProductName, platform::MessageButtons::Ok,
                                        platform::MessageIcon::Warning);
}

void QMesh::Subdivide() {
  if (const Status fits = CheckQMeshSize(SubdividedSize(tables_), "Subdividing"); !fits)
    return ReportRefusal(fits.reason());
  SaveUndoStep("SubD");
  SubdivideTables(tables_);
  ForgetPicks();
  Rebuild();
}

void QMesh::Extrude() {
  // Each extrusion doubles the mesh: repeated, it would take every byte there is.
  if (const Status fits = CheckQMeshSize(MirrorExtrudedSize(tables_), "Extruding"); !fits)
    return ReportRefusal(fits.reason());
  SaveUndoStep("Extrude");
  MirrorExtrudeTables(tables_);
  ForgetPicks();
  Rebuild();
}

void QMesh::AttachChildren() {
  std::vector<const QMesh*> others;
  SceneItems& scene = CurrentScene();
  scene.BeginObjectIteration();
  while (EditItem* item = scene.NextSelectionObject()) {
    const auto* other = dynamic_cast<const QMesh*>(item);
    if (other && other != this) others.push_back(other);
  }
  // Nothing to attach makes no step for Undo to take back.
  if (!others.empty()) SaveUndoStep("AttachChildren");
  for (const QMesh* other : others) tables_.AppendMesh(other->tables_);
  Rebuild();
}
