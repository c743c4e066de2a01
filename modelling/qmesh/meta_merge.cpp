// Meta-Merge: the other surfaces of the scene's selection walk gathered into an octree, voxelised and
// turned into one closed quad surface in this mesh.
#include <ostream>
#include <string>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/mesh_tree.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/step_clock.h"
#include "modelling/raycast/mesh_feeders.h"

namespace {

// "label ... milliseconds", as every phase reports.
void ReportPhase(std::ostream& log, const char* label, long long ms) { log << label << " ... " << ms << "\n\r"; }

// Each cell takes one byte, so a grid of 2^divisions cells an axis needs 2^(3·divisions) bytes;
// shifting right by 20 gives whole megabytes, truncated, so 8 divisions gives 2^24 bytes = "16"
// and 6 divisions gives 2^18 bytes = "0".
std::string GridMegabytes(int divisions) { return std::to_string((int64_t{1} << (3 * divisions)) >> 20); }

}  // namespace

Status QMesh::MetaMergeChildren(int divisions, std::ostream& log) {
  // The range is checked before anything else runs, so GridMegabytes never sees a negative shift
  // and an out-of-range request leaves the mesh and the undo history as they were.
  if (divisions < 0 || divisions > kMaxMetaMergeDivisions)
    return Status::Error(
        "Meta-Merge takes at most " + std::to_string(kMaxMetaMergeDivisions) + " divisions (a grid of " +
        GridMegabytes(kMaxMetaMergeDivisions) + " MB); " + std::to_string(divisions) + " would need " +
        (divisions < 0 ? std::string("no grid") : GridMegabytes(divisions) + " MB") + ".\nThe mesh is unchanged.");
  StepClock clock;
  MeshTree tree(divisions);
  // The grid comes first: without it the merge must not touch the mesh.
  if (!tree.AllocateGrid())
    return Status::Error("There is not enough memory for a Meta-Merge grid of " + GridMegabytes(divisions) +
                         " MB.\nThe mesh is unchanged.");
  // The undo step is saved only once the grid is held, so a failed allocation leaves no empty undo
  // entry.
  SaveUndoStep("MetaMerge");
  std::vector<const GeometryBuffer*> sources;
  size_t triangles = 0, vertices = 0;
  SceneItems& scene = CurrentScene();
  scene.BeginObjectIteration();
  // Only other selected items with a surface and a mesh count; the mesh itself is skipped, so its
  // own old geometry never feeds the merge.
  while (EditItem* item = scene.NextSelectionObject()) {
    if (item == this || !item->HasSurface() || !item->GetMesh()) continue;
    const GeometryBuffer& geometry = item->GetMesh()->Geometry();
    sources.push_back(&geometry);
    triangles += static_cast<size_t>(geometry.GetTriangleCount());
    vertices += static_cast<size_t>(geometry.GetVertexCount());
  }
  // The totals from the walk are reserved once, so appending the sources does not regrow the
  // tree's storage again and again.
  tree.ReserveMore(triangles, vertices);
  ReportPhase(log, "Gather ", clock.Lap());
  for (const GeometryBuffer* geometry : sources) AppendMesh(tree, *geometry, false);
  ReportPhase(log, "Append ", clock.Lap());
  tree.Build();
  ReportPhase(log, "Finalize ", clock.Lap());
  tree.Voxelise(tables_);
  // Voxelise replaced every vertex, edge and face, so picks and selection flags that index the old
  // elements must be cleared before the rebuild.
  TablesReplaced();
  ReportPhase(log, "MeshTree ", clock.Lap());
  Rebuild();
  ReportPhase(log, "Rebuild ", clock.Lap());
  ReportPhase(log, "Total ", clock.Total());
  return Status::Ok();
}
