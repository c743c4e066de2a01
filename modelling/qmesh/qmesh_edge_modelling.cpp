// Modelling with the quad mesh's selection: cloning and extruding edges, laying vertices on a drawn curve,
// pulling vertices onto other surfaces, smoothing, deleting, and faces between two picked edges.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "modelling/curves/curve.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_edge_extrusion.h"
#include "platform/geometry/ray.h"
#include "platform/math/vector.h"

namespace {

constexpr int kCurveSamples = 256;

// Whether two faces stand on the same vertices, in any order: the one lies on the other.
bool SameVertices(const QMeshFace& a, const QMeshFace& b) {
  // Equal corner counts, together with every vertex of a being found in b, make the sets equal
  // when each face names distinct vertices. For example, (1,2,3,4) matches (3,4,1,2).
  if (a.CornerCount() != b.CornerCount()) return false;
  return std::all_of(a.vertex, a.vertex + a.CornerCount(), [&b](int32_t v) {
    return std::find(b.vertex, b.vertex + b.CornerCount(), v) != b.vertex + b.CornerCount();
  });
}

}  // namespace

int32_t QMesh::CloneEdges() { return CloneSelectedEdges(tables_); }

int32_t QMesh::ExtrudeEdges() {
  const int32_t added = ExtrudeSelectedEdges(tables_);
  // The edges were sorted: an edge pick may name another edge now.
  firstEdge_ = secondEdge_ = -1;
  return added;
}

// Only the last `count` vertices by index are laid on the curve. For example, with 10 vertices and
// count 4, vertices 6 to 9 move. Count is first clamped to the vertex count. Nothing moves with
// fewer than two drawn points or a count of zero or less.
void QMesh::LayOnCurve(int32_t count, const Curve& drawn) {
  count = std::min(count, tables_.VertexCount());
  if (drawn.GetNumPoints() < 2 || count <= 0) return;
  // The curve as seen from the ray origin, on the scene or the work plane.
  Curve curve;
  for (const Vec3& p : drawn.Points()) {
    Vec3 hit;
    // Each drawn point becomes the nearest hit on another scene object along the ray from
    // rayOrigin_ through it, or else its projection onto the work plane.
    curve.AddPoint(PickScene(Ray{rayOrigin_, p - rayOrigin_}, hit) ? hit : ProjectOntoWorkPlane(p));
  }
  if (curve.GetNumPoints() < 2) return;
  // A vertex can only snap to one of these evenly spaced samples, so their number fixes how finely
  // the curve places vertices.
  curve.Resample(kCurveSamples);
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  struct Pair {
    int32_t vertex;
    int point;
  };
  std::vector<Pair> pairs;
  for (int32_t v = tables_.VertexCount() - count; v < tables_.VertexCount(); ++v) {
    Vec3& p = vertices[static_cast<size_t>(v)].position;
    // This is a linear search over every sample. On a tie the lower sample index is kept.
    int nearest = 0;
    float best = platform::LengthSquared(curve.GetPoint(0) - p);
    for (int i = 1; i < curve.GetNumPoints(); ++i)
      if (const float d = platform::LengthSquared(curve.GetPoint(i) - p); d < best) {
        best = d;
        nearest = i;
      }
    p = curve.GetPoint(nearest);
    pairs.push_back({v, nearest});
  }
  // The stable sort orders the vertices along the curve. Vertices snapped to the same sample keep
  // their index order.
  std::ranges::stable_sort(pairs, {}, &Pair::point);
  // The snapped positions are copied first, so each midpoint below reads its neighbours before any
  // of them has moved.
  std::vector<Vec3> placed(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) placed[i] = vertices[static_cast<size_t>(pairs[i].vertex)].position;
  // Each interior vertex goes to the midpoint of its neighbours' snapped positions. For example,
  // neighbours on samples 10 and 30 put it halfway between those two points.
  for (size_t i = 1; i + 1 < pairs.size(); ++i)
    vertices[static_cast<size_t>(pairs[i].vertex)].position = (placed[i - 1] + placed[i + 1]) * 0.5f;
  // The first and last vertices in curve order are pinned to the curve's ends, so the run spans
  // the whole curve. With a single vertex both writes hit it and the last one wins: it sits on the
  // curve's end.
  vertices[static_cast<size_t>(pairs.front().vertex)].position = curve.GetPoint(0);
  vertices[static_cast<size_t>(pairs.back().vertex)].position = curve.GetPoint(curve.GetNumPoints() - 1);
  // Midpoints can leave the surface the curve was drawn on, so interior vertices are cast again
  // from rayOrigin_ and moved onto a scene hit. A miss leaves them where they are. The two pinned
  // ends are not recast.
  for (size_t i = 1; i + 1 < pairs.size(); ++i) {
    Vec3& p = vertices[static_cast<size_t>(pairs[i].vertex)].position;
    Vec3 hit;
    if (PickScene(Ray{rayOrigin_, p - rayOrigin_}, hit)) p = hit;
  }
}

void QMesh::JumpToSurface() {
  const SelectionMode mode = selectionMode_;
  const bool hideInterior = CurrentMeshViewOptions().hideInterior;
  // With no selection mode, the vertex selection is cleared and then inverted, and the vertices
  // this selects are the ones moved. In edge mode the selection is first turned into vertices.
  if (mode == SelectionMode::None) {
    ClearVertexSelection();
    selectionMode_ = SelectionMode::Vertices;
    InvertSelection(hideInterior);
  } else if (mode == SelectionMode::Edges) {
    EdgesToVertices(hideInterior);
  }
  for (QMeshVertex& v : tables_.MutableVertices()) {
    if (!(v.flags & vertex_flags::kSelected)) continue;
    Vec3 hit;
    // The ray starts one normal out from the vertex and runs back along the normal. A surface
    // anywhere past that start point is hit, the nearest one wins, and a miss leaves the vertex in
    // place.
    if (PickScene(Ray{v.position + v.normal, v.normal * -1.0f}, hit)) v.position = hit;
  }
  // The saved mode is restored so the switch to vertex mode is only temporary. Rebuild then
  // redraws from the moved positions.
  selectionMode_ = mode;
  Rebuild();
}

void QMesh::SmoothSelectedVertices() {
  const std::vector<uint8_t> selected = SelectedVertices(CurrentMeshViewOptions().hideInterior);
  std::vector<Vec3> sums(selected.size());
  std::vector<int32_t> counts(selected.size(), 0);
  const std::span<QMeshVertex> vertices = tables_.MutableVertices();
  // Sums are gathered from unmoved positions before any write, so the order of edges and vertices
  // does not change the result.
  for (const QMeshEdge& e : tables_.Edges()) {
    const Vec3 middle =
        (vertices[static_cast<size_t>(e.lower)].position + vertices[static_cast<size_t>(e.higher)].position) * 0.5f;
    for (int32_t end : {e.lower, e.higher}) {
      sums[static_cast<size_t>(end)] += middle;
      ++counts[static_cast<size_t>(end)];
    }
  }
  // A selected vertex moves to the mean of its edges' midpoints. For example, a vertex at the
  // origin with edges to (2,0,0) and (0,2,0) goes to (0.5,0.5,0). A vertex on no edge stays put.
  for (size_t i = 0; i < vertices.size(); ++i)
    if (selected[i] && counts[i] > 0) vertices[i].position = sums[i] * (1.0f / static_cast<float>(counts[i]));
}

// Returns whether no vertex remains. Whatever the mode, the selection mode ends as None.
bool QMesh::DeleteSelection() {
  if (selectionMode_ == SelectionMode::Vertices) {
    DeleteSelectedVertices();
    Rebuild();
  } else if (selectionMode_ == SelectionMode::Edges) {
    const std::vector<QMeshEdge>& edges = tables_.Edges();
    std::vector<uint8_t> edgeDoomed(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i) edgeDoomed[i] = (edges[i].flags & edge_flags::kSelected) != 0;
    // A face goes with a deleted edge when both of the edge's ends are among its vertices.
    std::vector<uint8_t> faceDoomed(tables_.Faces().size(), 0);
    for (size_t i = 0; i < faceDoomed.size(); ++i) {
      const QMeshFace& f = tables_.Faces()[i];
      // All six slot pairs are tried, diagonals included, so a quad also goes when a selected edge
      // joins its opposite corners. Pairs naming the same vertex, as a triangle's repeated last
      // slot does, are skipped.
      for (int a = 0; a < 4 && !faceDoomed[i]; ++a)
        for (int b = a + 1; b < 4; ++b) {
          const int32_t e = f.vertex[a] == f.vertex[b] ? -1 : tables_.FindEdge(f.vertex[a], f.vertex[b]);
          if (e != -1 && edgeDoomed[static_cast<size_t>(e)]) faceDoomed[i] = 1;
        }
    }
    tables_.RemoveEdgesAndFaces(edgeDoomed, faceDoomed);
    // Vertices left on no edge are removed after the edges and faces, so the ends of a deleted
    // edge go too when nothing else holds them.
    tables_.RemoveLooseVertices();
    ForgetPicks();
    Rebuild();
  }
  selectionMode_ = SelectionMode::None;
  return tables_.VertexCount() == 0;
}

void QMesh::DeleteSelectedVertices() {
  std::vector<uint8_t> doomed(tables_.Vertices().size(), 0);
  for (size_t i = 0; i < doomed.size(); ++i) doomed[i] = (tables_.Vertices()[i].flags & vertex_flags::kSelected) != 0;
  tables_.DeleteVertices(doomed);
  ForgetPicks();
}

bool QMesh::AddFaceFromEdges(int32_t e, int32_t f) {
  // An index out of range, or the same edge given twice, makes no face.
  if (e < 0 || f < 0 || e >= tables_.EdgeCount() || f >= tables_.EdgeCount() || e == f) return false;
  const QMeshEdge first = tables_.Edges()[static_cast<size_t>(e)];
  const QMeshEdge second = tables_.Edges()[static_cast<size_t>(f)];
  const int32_t a0 = first.lower, a1 = first.higher, b0 = second.lower, b1 = second.higher;
  if (a0 == b0 && a1 == b1) return false;  // one side twice makes no face
  const auto position = [this](int32_t v) { return tables_.Vertices()[static_cast<size_t>(v)].position; };
  int32_t v[4];
  int sides = 4;
  // A shared end gives a triangle: the first edge's far end, then both ends of the second, with
  // the last slot repeated. For example, edges (2,5) and (5,9) give (2,5,9,9).
  if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) {
    const int32_t apart = (a0 == b0 || a0 == b1) ? a1 : a0;
    v[0] = apart;
    v[1] = b0;
    v[2] = v[3] = b1;
    sides = 3;
  } else {
    // The face runs a0, a1, then the second edge's ends. The shorter pairing of ends becomes the
    // two new sides, so the quad does not cross itself. Ties keep the straight pairing.
    const float straight =
        platform::Length(position(a0) - position(b0)) + platform::Length(position(a1) - position(b1));
    const float crossed = platform::Length(position(a0) - position(b1)) + platform::Length(position(a1) - position(b0));
    v[0] = a0;
    v[1] = a1;
    v[2] = straight <= crossed ? b1 : b0;
    v[3] = straight <= crossed ? b0 : b1;
  }
  // Turned to look towards the ray origin.
  if (platform::Dot(platform::Cross(position(v[1]) - position(v[0]), position(v[2]) - position(v[0])), faceDirection_) >
      0) {
    // A triangle swaps its first two slots so the repeated slot stays last. A quad swaps slots 1
    // and 3, which keeps v[0] in place.
    if (sides == 3)
      std::swap(v[0], v[1]);
    else
      std::swap(v[1], v[3]);
  }
  QMeshFace face{{v[0], v[1], v[2], v[3]}, {}, 0};
  // A face over the same vertices as an existing one, in any order, is refused.
  if (std::ranges::any_of(tables_.Faces(), [&face](const QMeshFace& other) { return SameVertices(face, other); }))
    return false;
  // A side that two faces share already would take a third: the surface would no longer be one sheet there.
  tables_.UpdateTopology();
  bool full = false;
  ForEachSide(face, [&](int32_t a, int32_t b, int) {
    const int32_t e = tables_.FindEdge(a, b);
    full = full || (e != -1 && (tables_.Edges()[static_cast<size_t>(e)].flags & edge_flags::kInterior));
  });
  if (full) return false;
  // The undo step is saved only once every refusal has passed, so a refused face leaves no step
  // behind.
  SaveUndoStep("AddFace");
  // Missing sides get their edges before the face is added, since CheckFaceSides requires an edge
  // on every face side.
  ForEachSide(face, [this](int32_t a, int32_t b, int) {
    if (tables_.FindEdge(a, b) == -1) tables_.AddEdge(a, b);
  });
  for (int k = 0; k < 4; ++k) face.corner[k] = tables_.FindOrAddCorner(face.vertex[k], 0, 0);
  tables_.AddFace(face);
  return true;
}
