// Quad-mesh selection: vertices and edges, growing, converting and inverting the selection, edge loops.
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_edge_loop.h"

namespace {

// Reads the kInterior bit as the last topology pass left it, so the callers below run
// UpdateTopology first whenever hideInterior is set.
bool Interior(const QMeshVertex& v) { return (v.flags & vertex_flags::kInterior) != 0; }
bool Interior(const QMeshEdge& e) { return (e.flags & edge_flags::kInterior) != 0; }
// Vertices and edges keep their selection in the same bit.
static_assert(vertex_flags::kSelected == edge_flags::kSelected);
constexpr uint8_t kSelectedBit = vertex_flags::kSelected;
template <typename T>
bool Selected(const T& element) {
  return (element.flags & kSelectedBit) != 0;
}
template <typename T>
void SetSelected(T& element, bool on) {
  // Changes only the selection bit; the other flag bits, such as kInterior and kMarked, are left
  // as they are.
  element.flags = static_cast<uint8_t>(on ? element.flags | kSelectedBit : element.flags & ~kSelectedBit);
}

}  // namespace

void QMesh::ClearVertexSelection() {
  for (QMeshVertex& v : tables_.MutableVertices()) SetSelected(v, false);
}

void QMesh::ClearEdgeSelection() {
  for (QMeshEdge& e : tables_.MutableEdges()) SetSelected(e, false);
}

// The selection is cleared before the range check, so an out-of-range index leaves nothing
// selected and the selection mode unchanged.
void QMesh::SelectSingleVertex(int32_t v) {
  ClearVertexSelection();
  if (v < 0 || v >= tables_.VertexCount()) return;
  SetSelected(tables_.MutableVertices()[static_cast<size_t>(v)], true);
  selectionMode_ = SelectionMode::Vertices;
}

// An edge becomes selected when either end is; with hideInterior an interior edge is left as it
// was, yet still counted if selected. Returns the number of selected edges, which ExpandSelection
// compares between rings.
int QMesh::VerticesToEdges(bool hideInterior) {
  if (hideInterior) tables_.UpdateTopology();
  const std::vector<QMeshVertex>& vertices = tables_.Vertices();
  int count = 0;
  for (QMeshEdge& e : tables_.MutableEdges()) {
    if (!(hideInterior && Interior(e)))
      SetSelected(
          e, Selected(vertices[static_cast<size_t>(e.lower)]) || Selected(vertices[static_cast<size_t>(e.higher)]));
    count += Selected(e);
  }
  return count;
}

// Stricter than VerticesToEdges: an edge needs both ends selected, and with hideInterior interior
// edges are cleared rather than left alone.
int QMesh::VerticesToEdgesBoth(bool hideInterior) {
  if (hideInterior) tables_.UpdateTopology();
  const std::vector<QMeshVertex>& vertices = tables_.Vertices();
  int count = 0;
  for (QMeshEdge& e : tables_.MutableEdges()) {
    const bool both =
        Selected(vertices[static_cast<size_t>(e.lower)]) && Selected(vertices[static_cast<size_t>(e.higher)]);
    SetSelected(e, both && !(hideInterior && Interior(e)));
    count += Selected(e);
  }
  return count;
}

// With hideInterior the hidden elements end up deselected instead of flipped. In
// SelectionMode::None nothing changes.
void QMesh::InvertSelection(bool hideInterior) {
  if (hideInterior) tables_.UpdateTopology();
  if (selectionMode_ == SelectionMode::Edges) {
    for (QMeshEdge& e : tables_.MutableEdges()) SetSelected(e, !Selected(e) && !(hideInterior && Interior(e)));
  } else if (selectionMode_ == SelectionMode::Vertices) {
    for (QMeshVertex& v : tables_.MutableVertices()) SetSelected(v, !Selected(v) && !(hideInterior && Interior(v)));
  }
}

void QMesh::ExpandSelection(bool full, bool hideInterior) {
  if (selectionMode_ == SelectionMode::None) return;
  const bool vertices = selectionMode_ == SelectionMode::Vertices;
  // One ring: to the other kind and back; the count of the second step tells whether it grew.
  auto step = [&] {
    if (vertices) {
      VerticesToEdges(hideInterior);
      return EdgesToVertices(hideInterior);
    }
    EdgesToVertices(hideInterior);
    return VerticesToEdges(hideInterior);
  };
  int count = step();
  if (!full) return;
  // Each further ring is kept only while it raises the count; the first ring that adds nothing
  // ends the loop.
  for (int grown = step(); grown > count; grown = step()) count = grown;
}

void QMesh::ConvertSelection(bool hideInterior) {
  if (selectionMode_ == SelectionMode::Vertices) {
    // Both ends are required here, so a lone selected vertex converts to no edges at all.
    VerticesToEdgesBoth(hideInterior);
    selectionMode_ = SelectionMode::Edges;
  } else if (selectionMode_ == SelectionMode::Edges) {
    EdgesToVertices(hideInterior);
    selectionMode_ = SelectionMode::Vertices;
  }
}

void QMesh::SelectAlongEdges(bool repeat) {
  // The leading :: calls the free function from qmesh_edge_loop.h, not this member, which would
  // recurse.
  if (selectionMode_ == SelectionMode::Edges) ::SelectAlongEdges(tables_, repeat);
}

void QMesh::SelectEdgeLoop(bool hideInterior) {
  if (selectionMode_ != SelectionMode::Edges) return;
  // Only border edges show then: growing through the ends runs the selection round the border.
  if (hideInterior) return ExpandSelection(true, true);
  SelectAlongEdges(true);
}
