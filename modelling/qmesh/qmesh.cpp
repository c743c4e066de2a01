// The quad-mesh item: construction, storage, copies, the builders, the selection state and the verbs.
#include "modelling/qmesh/qmesh.h"

#include <algorithm>
#include <cmath>

#include "core/redraw.h"
#include "modelling/objects/default_names.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/converted_builder.h"
#include "modelling/qmesh/obj_builder.h"
#include "modelling/qmesh/qmesh_body.h"
#include "platform/chunks/archive.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

Vec3 TransformPoint(const Vec3& p, const platform::Matrix& m) {
  // Only x, y and z of the transformed vector are kept; w is not divided out.
  const platform::Vector4 r = platform::Transform(p, m);
  return {r.x, r.y, r.z};
}

}  // namespace

QMesh::QMesh() { SetName(NextDefaultName(NamedKind::QMesh)); }

QMesh::~QMesh() = default;

void QMesh::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteQMeshBody(ar, GetFlags(), tables_);
  ar.Close();
}

void QMesh::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  // The rebuild of the triangles waits for FinishLoad, once the whole item has been read.
  QMeshBody body = ReadQMeshBody(ar);
  SetFlags(body.flags);
  ClearSceneMarks();
  tables_ = std::move(body.tables);
  TablesReplaced();
}

void QMesh::WriteChildren(File& file) const {
  WriteChunk(Mesh(), file);
  WriteChunk(Link(), file);
}

StreamItem* QMesh::QueryById(uint32_t id) {
  // The triangles are made from the tables: a stored copy of them is not read.
  if (id == MeshGeometry::kClassId) return nullptr;
  return EditMesh::QueryById(id);
}

bool QMesh::FinishLoad() {
  Rebuild();
  return true;
}

// -1 means no point or edge is picked.
void QMesh::ForgetPicks() { firstPoint_ = secondPoint_ = firstEdge_ = secondEdge_ = -1; }

// Call after any wholesale swap of tables_ and before Rebuild: old selection flags and picks would
// index the wrong elements, a chart index past the new count is dropped, normals are marked stale,
// and the dirty topology makes the next UpdateTopology recompute the interior flags.
void QMesh::TablesReplaced() {
  ForgetPicks();
  selectionMode_ = SelectionMode::None;
  for (QMeshVertex& v : tables_.MutableVertices()) v.flags &= ~vertex_flags::kSelected;
  for (QMeshEdge& e : tables_.MutableEdges()) e.flags &= ~edge_flags::kSelected;
  if (selectedChart_ >= tables_.ChartCount()) selectedChart_ = -1;
  normalsCurrent_ = false;
  tables_.MarkTopologyDirty();
}

void QMesh::CopyFrom(const EditItem& other) {
  const auto* source = dynamic_cast<const QMesh*>(&other);
  // A source that is not a quad mesh, or is this one, returns before the base class copies
  // anything, so nothing changes.
  if (!source || source == this) return;
  tables_ = source->tables_;
  TablesReplaced();
  EditMesh::CopyFrom(other);
  Rebuild();
}

std::unique_ptr<EditItem> QMesh::Clone() const {
  auto copy = std::make_unique<QMesh>();
  copy->CopyFrom(*this);
  return copy;
}

// On an OBJ error the reason is returned and tables_ is left as it was; on success the result is
// the count of face lines that gave no face.
Result<int> QMesh::BuildFromImported(std::string_view objText) {
  Result<ImportedTables> built = BuildTablesFromObj(objText);
  if (!built) return Status::Error(built.reason());
  tables_ = std::move(built.value().tables);
  TablesReplaced();
  Rebuild();
  return built.value().skippedFaces;
}

Status QMesh::ImportObj(std::string_view objText) {
  const Result<int> built = BuildFromImported(objText);
  return built ? Status::Ok() : Status::Error(built.reason());
}

void QMesh::BuildFromConverted(MeshArrays arrays) {
  tables_ = BuildTablesFromConverted(arrays.vertices, arrays.faces);
  // arrays was taken by value, so clearing it frees the source arrays before the rebuild needs
  // memory.
  arrays = {};
  TablesReplaced();
  Rebuild();
}

bool QMesh::HasSelectedCurve() const {
  switch (selectionMode_) {
    case SelectionMode::Vertices:
      return std::ranges::any_of(tables_.Vertices(),
                                 [](const QMeshVertex& v) { return (v.flags & vertex_flags::kSelected) != 0; });
    case SelectionMode::Edges:
      return std::ranges::any_of(tables_.Edges(),
                                 [](const QMeshEdge& e) { return (e.flags & edge_flags::kSelected) != 0; });
    case SelectionMode::None:
      return false;
  }
  return false;
}

bool QMesh::CancelSubSelection() {
  // True means there was no sub-selection to cancel; false means a mode was just left.
  if (selectionMode_ == SelectionMode::None) return true;
  selectionMode_ = SelectionMode::None;
  return false;
}

bool QMesh::LeaveSelectionModeWithRedraw() {
  const bool was = selectionMode_ != SelectionMode::None;
  selectionMode_ = SelectionMode::None;
  if (was) MarkAllViewsDirty();
  return was;
}

// -1 unless in vertex mode with exactly one vertex selected; the loop stops at the second one it
// finds.
int32_t QMesh::GetSingleSelectedVertex() const {
  if (selectionMode_ != SelectionMode::Vertices) return -1;
  int32_t found = -1;
  for (int32_t i = 0; i < tables_.VertexCount(); ++i) {
    if (!(tables_.Vertices()[static_cast<size_t>(i)].flags & vertex_flags::kSelected)) continue;
    if (found != -1) return -1;
    found = i;
  }
  return found;
}

int32_t QMesh::GetSingleSelectedEdge() const {
  if (selectionMode_ != SelectionMode::Edges) return -1;
  int32_t found = -1;
  for (int32_t i = 0; i < tables_.EdgeCount(); ++i) {
    if (!(tables_.Edges()[static_cast<size_t>(i)].flags & edge_flags::kSelected)) continue;
    if (found != -1) return -1;
    found = i;
  }
  return found;
}

int QMesh::EdgesToVertices(bool hideInterior) {
  // Topology is brought up to date first so the kInterior flags that are tested below match the
  // current faces.
  if (hideInterior) tables_.UpdateTopology();
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  for (QMeshVertex& v : vertices) v.flags &= ~vertex_flags::kSelected;
  int count = 0;
  for (const QMeshEdge& e : tables_.Edges()) {
    if (!(e.flags & edge_flags::kSelected)) continue;
    // Each end is counted once: two selected edges sharing one vertex give a count of 3, and with
    // hideInterior an interior end is neither selected nor counted.
    for (int32_t end : {e.lower, e.higher}) {
      QMeshVertex& v = vertices[static_cast<size_t>(end)];
      if ((v.flags & vertex_flags::kSelected) || (hideInterior && (v.flags & vertex_flags::kInterior))) continue;
      v.flags |= vertex_flags::kSelected;
      ++count;
    }
  }
  return count;
}

std::vector<uint8_t> QMesh::SelectedVertices(bool hideInterior) {
  // In edge mode the edge selection is first turned into vertex flags, which clears any earlier
  // vertex selection; with no selection mode every vertex counts as selected.
  if (selectionMode_ == SelectionMode::Edges) EdgesToVertices(hideInterior);
  std::vector<uint8_t> selected(tables_.Vertices().size(), 1);
  if (selectionMode_ == SelectionMode::None) return selected;
  for (size_t i = 0; i < selected.size(); ++i)
    selected[i] = (tables_.Vertices()[i].flags & vertex_flags::kSelected) != 0;
  return selected;
}

void QMesh::ClearGeometry() {
  tables_.ClearGeometry();
  selectionMode_ = SelectionMode::None;
}

void QMesh::ReverseFaces() {
  tables_.ReverseFaces();
  Rebuild();
}

void QMesh::Transform(const platform::Matrix& m, const platform::Matrix* direction) {
  const bool selectionOnly = selectionMode_ != SelectionMode::None;
  const std::vector<uint8_t> moving =
      selectionOnly ? SelectedVertices(CurrentMeshViewOptions().hideInterior) : std::vector<uint8_t>();
  // A transform that would carry a vertex past the float range is not made: it could not be stored.
  std::vector<Vec3> moved(tables_.Vertices().size());
  // All new positions are computed before any is written, so one non-finite result leaves every
  // vertex as it was.
  for (size_t i = 0; i < moved.size(); ++i) {
    const Vec3& p = tables_.Vertices()[i].position;
    moved[i] = selectionOnly && !moving[i] ? p : TransformPoint(p, m);
    if (!std::isfinite(moved[i].x) || !std::isfinite(moved[i].y) || !std::isfinite(moved[i].z)) return;
  }
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  for (size_t i = 0; i < moved.size(); ++i) vertices[i].position = moved[i];
  // A selection-only move rebuilds at once and skips the base transform and the display positions
  // and normals, which the rebuild makes again.
  if (selectionOnly) {
    Rebuild();
    return;
  }
  EditMesh::Transform(m, direction);
  // The whole-mesh path moves display positions with the same matrix and turns normals through the
  // direction matrix only when one is given.
  for (QMeshVertex& v : vertices) {
    v.displayPosition = TransformPoint(v.displayPosition, m);
    if (direction) v.normal = platform::TransformNormal(v.normal, *direction);
  }
}
