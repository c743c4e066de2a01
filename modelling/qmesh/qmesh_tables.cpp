// Element operations of the quad-mesh tables: appending, looking up, sorting, deleting and merging.
#include "modelling/qmesh/qmesh_tables.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// Marks, in a remap, an entry that was removed and has no new index.
constexpr int32_t kRemoved = -1;

// Each table entry's new index after the entries whose `keep` is false are removed.
template <typename T, typename Keep>
std::vector<int32_t> Compact(std::vector<T>& table, Keep keep) {
  std::vector<int32_t> remap(table.size(), kRemoved);
  size_t kept = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (!keep(table[i], i)) continue;
    remap[i] = static_cast<int32_t>(kept);
    if (kept != i) table[kept] = std::move(table[i]);
    ++kept;
  }
  table.resize(kept);
  return remap;
}

}  // namespace

// Every table starts with chart 0, the chart a default face and AddQuad's corners refer to.
QMeshTables::QMeshTables() { charts_.push_back({MappingType::Front, "Default", {}}); }

// A caller may change a corner's vertex or chart, making cached pairs wrong, so the corner index
// is dropped.
std::span<QMeshCorner> QMeshTables::MutableCorners() {
  DropCornerIndex();
  return corners_;
}

std::span<QMeshEdge> QMeshTables::MutableEdges() {
  DropEdgeIndex();
  topologyDirty_ = true;
  return edges_;
}

std::span<QMeshFace> QMeshTables::MutableFaces() {
  topologyDirty_ = true;
  return faces_;
}

void QMeshTables::DropEdgeIndex() {
  edgeIndex_.Clear();
  edgesIndexed_ = 0;
}

void QMeshTables::DropCornerIndex() {
  cornerIndex_.Clear();
  cornersIndexed_ = 0;
}

// Built lazily and incrementally: only edges appended since the last call are inserted, counted by
// edgesIndexed_. AddEdge appends keep it valid; anything that edits or reorders edges must drop it
// to restart at zero.
void QMeshTables::EnsureEdgeIndex() const {
  if (edgesIndexed_ == edges_.size()) return;
  edgeIndex_.Reserve(edges_.size());
  // Inserting keeps the pair's first edge, as the look-up must.
  for (; edgesIndexed_ < edges_.size(); ++edgesIndexed_) {
    const QMeshEdge& e = edges_[edgesIndexed_];
    edgeIndex_.Insert(std::min(e.lower, e.higher), std::max(e.lower, e.higher), static_cast<int32_t>(edgesIndexed_));
  }
}

void QMeshTables::EnsureCornerIndex() const {
  if (cornersIndexed_ == corners_.size()) return;
  cornerIndex_.Reserve(corners_.size());
  for (; cornersIndexed_ < corners_.size(); ++cornersIndexed_) {
    const QMeshCorner& c = corners_[cornersIndexed_];
    cornerIndex_.Insert(c.vertex, c.chart, static_cast<int32_t>(cornersIndexed_));
  }
}

// Appends without checking for an existing edge between a and b; the ends are stored ordered.
int32_t QMeshTables::AddEdge(int32_t a, int32_t b) {
  assert(a >= 0 && b >= 0 && a < VertexCount() && b < VertexCount());
  const int32_t index = EdgeCount();
  edges_.push_back({std::min(a, b), std::max(a, b), 0, -1});
  topologyDirty_ = true;
  return index;
}

// Argument order does not matter; a negative end gives -1 without building the index. Duplicates
// give the earliest.
int32_t QMeshTables::FindEdge(int32_t a, int32_t b) const {
  if (a < 0 || b < 0) return -1;
  EnsureEdgeIndex();
  return edgeIndex_.Find(std::min(a, b), std::max(a, b));
}

// At or below zero the index gives the pair's first corner; a positive start scans on from that
// index, ignoring earlier matches. With no match a new corner at (0, 0) is added.
int32_t QMeshTables::FindOrAddCorner(int32_t vertex, int32_t chart, int32_t start) {
  if (start <= 0) {
    EnsureCornerIndex();
    const int32_t found = cornerIndex_.Find(vertex, chart);
    if (found != PairIndex::kNone) return found;
  } else {
    // The index knows only the first corner of a pair; a later start has to look for itself.
    for (size_t i = static_cast<size_t>(start); i < corners_.size(); ++i)
      if (corners_[i].vertex == vertex && corners_[i].chart == chart) return static_cast<int32_t>(i);
  }
  return AddCorner({0, 0, vertex, chart, 1});
}

// Rotates so the smallest index comes first, keeping the cyclic order and winding; a tie keeps the
// earliest. Example: (7, 3, 9, 5) is stored as (3, 9, 5, 7). Corners stay 0.
int32_t QMeshTables::AddFaceRotated(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t v[4] = {a, b, c, d};
  int first = 0;
  for (int k = 1; k < 4; ++k)
    if (v[k] < v[first]) first = k;
  QMeshFace face;
  for (int k = 0; k < 4; ++k) face.vertex[k] = v[(first + k) & 3];
  return AddFace(face);
}

// Only the sides a-d and b-c get edges here; every corner is found or made in chart 0.
int32_t QMeshTables::AddQuad(int32_t a, int32_t b, int32_t c, int32_t d) {
  AddEdge(a, d);
  AddEdge(b, c);
  QMeshFace face{{a, b, c, d}, {}, 0};
  for (int k = 0; k < 4; ++k) face.corner[k] = FindOrAddCorner(face.vertex[k], 0, 0);
  return AddFace(face);
}

int32_t QMeshTables::AddChart(QMeshChart chart) {
  charts_.push_back(std::move(chart));
  return ChartCount() - 1;
}

void QMeshTables::SetSingleChart(QMeshChart chart) { charts_.assign(1, std::move(chart)); }

void QMeshTables::ReserveGeometry(size_t vertices, size_t corners, size_t edges, size_t faces) {
  vertices_.reserve(vertices);
  corners_.reserve(corners);
  edges_.reserve(edges);
  faces_.reserve(faces);
}

// Every stored index may now differ, so both look-up indices are dropped and topology marked
// stale.
void QMeshTables::ReplaceGeometry(std::vector<QMeshVertex> vertices, std::vector<QMeshCorner> corners,
                                  std::vector<QMeshEdge> edges, std::vector<QMeshFace> faces) {
  vertices_ = std::move(vertices);
  corners_ = std::move(corners);
  edges_ = std::move(edges);
  faces_ = std::move(faces);
  DropEdgeIndex();
  DropCornerIndex();
  topologyDirty_ = true;
}

void QMeshTables::SortEdges() {
  // A stable counting sort by the lower vertex, then each (short) run by the higher one: linear in the
  // table, where a comparison sort would not be.
  int32_t top = -1;
  for (const QMeshEdge& e : edges_) top = std::max(top, e.lower);
  std::vector<uint32_t> start(static_cast<size_t>(top) + 2, 0);
  for (const QMeshEdge& e : edges_) ++start[static_cast<size_t>(e.lower) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<QMeshEdge> sorted(edges_.size());
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (const QMeshEdge& e : edges_) sorted[next[static_cast<size_t>(e.lower)]++] = e;
  size_t kept = 0;
  // kept never passes the read position i, so compacting in place overwrites only edges already
  // read.
  for (size_t run = 0; run + 1 < start.size(); ++run) {
    const size_t runStart = kept;
    for (uint32_t i = start[run]; i < start[run + 1]; ++i) {
      const QMeshEdge& e = sorted[i];
      // Insertion into the kept part of the run, skipping a pair it holds already.
      size_t at = kept;
      while (at > runStart && sorted[at - 1].higher > e.higher) --at;
      // The run already holds this pair, so the later copy is dropped and the first, with its
      // flags, survives. Example: highers 5, 3, 5 in one run keep 3 and 5.
      if (at > runStart && sorted[at - 1].higher == e.higher) continue;
      // Copied before shifting: e refers into sorted, and when kept equals i the shift overwrites
      // its slot.
      const QMeshEdge moving = e;
      for (size_t j = kept; j > at; --j) sorted[j] = sorted[j - 1];
      sorted[at] = moving;
      ++kept;
    }
  }
  sorted.resize(kept);
  edges_ = std::move(sorted);
  DropEdgeIndex();
  topologyDirty_ = true;
}

// Otherwise every non-degenerate face side is appended and SortEdges drops the repeats; its stable
// order puts existing edges before the appended copies, so their flags survive.
void QMeshTables::RebuildEdges() {
  if (edges_.empty()) return EdgesFromFaces();
  for (const QMeshFace& face : faces_) ForEachSide(face, [this](int32_t a, int32_t b, int) { AddEdge(a, b); });
  SortEdges();
}

void QMeshTables::EdgesFromFaces() {
  // The higher ends of the sides, bucketed by their lower end (a counting sort whose bucket starts
  // advance to the bucket ends as they fill); each short bucket is then ordered and counted without its
  // repeats, so the edge table is sized once.
  std::vector<uint32_t> end(vertices_.size() + 1, 0);
  for (const QMeshFace& face : faces_)
    ForEachSide(face, [&](int32_t a, int32_t b, int) { ++end[static_cast<size_t>(std::min(a, b)) + 1]; });
  // After the prefix sum end[v] is bucket v's start; filling advances it to the bucket's end, so
  // bucket v spans end[v - 1] to end[v]. Example: quad (0, 1, 2, 3) gives starts {0, 2, 3, 4},
  // buckets {1, 3}, {2}, {3} and edges (0,1), (0,3), (1,2), (2,3).
  for (size_t i = 1; i < end.size(); ++i) end[i] += end[i - 1];
  std::vector<int32_t> higher(end.back());
  for (const QMeshFace& face : faces_)
    ForEachSide(
        face, [&](int32_t a, int32_t b, int) { higher[end[static_cast<size_t>(std::min(a, b))]++] = std::max(a, b); });
  size_t count = 0;
  for (size_t v = 0; v < vertices_.size(); ++v) {
    const auto first = higher.begin() + (v == 0 ? 0 : end[v - 1]), last = higher.begin() + end[v];
    // Insertion by shifting: swapping neighbours would read each value back from a store it overlaps.
    for (auto i = first; i != last; ++i) {
      const int32_t key = *i;
      auto j = i;
      for (; j != first && *(j - 1) > key; --j) *j = *(j - 1);
      *j = key;
    }
    // A value counts when it differs from its sorted predecessor, so shared sides count once.
    for (auto i = first; i != last; ++i) count += i == first || *i != *(i - 1);
  }
  edges_.clear();
  edges_.reserve(count);
  for (size_t v = 0; v < vertices_.size(); ++v) {
    const auto first = higher.begin() + (v == 0 ? 0 : end[v - 1]), last = higher.begin() + end[v];
    for (auto i = first; i != last; ++i)
      if (i == first || *i != *(i - 1)) edges_.push_back({static_cast<int32_t>(v), *i, 0, -1});
  }
  DropEdgeIndex();
  topologyDirty_ = true;
}

// Corner i becomes vertex i in chart 0 at (0, 0), marked unused, and each face's corners copy its
// vertex indices with chart 0. The chart table is unchanged.
void QMeshTables::ResetCorners() {
  corners_.resize(vertices_.size());
  for (size_t i = 0; i < corners_.size(); ++i) corners_[i] = {0, 0, static_cast<int32_t>(i), 0, 0};
  for (QMeshFace& face : faces_) {
    std::copy(std::begin(face.vertex), std::end(face.vertex), std::begin(face.corner));
    face.chart = 0;
  }
  DropCornerIndex();
}

void QMeshTables::DeleteVertex(int32_t index) {
  if (index < 0 || index >= VertexCount()) return;
  std::vector<uint8_t> doomed(vertices_.size(), 0);
  doomed[static_cast<size_t>(index)] = 1;
  DeleteVertices(doomed);
}

void QMeshTables::DeleteVertices(std::span<const uint8_t> doomed) {
  auto gone = [&](int32_t v) { return static_cast<size_t>(v) < doomed.size() && doomed[static_cast<size_t>(v)]; };
  // Order matters: the corner and face filters read old indices, and faces are tested against
  // cornerMap before renumbering. A face goes when any of its vertices or corners went; vertices
  // past the end of doomed stay.
  const std::vector<int32_t> vertexMap =
      Compact(vertices_, [&](const QMeshVertex&, size_t i) { return !gone(static_cast<int32_t>(i)); });
  const std::vector<int32_t> cornerMap =
      Compact(corners_, [&](const QMeshCorner& c, size_t) { return !gone(c.vertex); });
  for (QMeshCorner& c : corners_) c.vertex = vertexMap[static_cast<size_t>(c.vertex)];
  Compact(edges_, [&](const QMeshEdge& e, size_t) { return !gone(e.lower) && !gone(e.higher); });
  for (QMeshEdge& e : edges_) {
    e.lower = vertexMap[static_cast<size_t>(e.lower)];
    e.higher = vertexMap[static_cast<size_t>(e.higher)];
  }
  Compact(faces_, [&](const QMeshFace& f, size_t) {
    for (int k = 0; k < 4; ++k)
      if (gone(f.vertex[k]) || cornerMap[static_cast<size_t>(f.corner[k])] == kRemoved) return false;
    return true;
  });
  for (QMeshFace& f : faces_)
    for (int k = 0; k < 4; ++k) {
      f.vertex[k] = vertexMap[static_cast<size_t>(f.vertex[k])];
      f.corner[k] = cornerMap[static_cast<size_t>(f.corner[k])];
    }
  DropEdgeIndex();
  DropCornerIndex();
  topologyDirty_ = true;
}

void QMeshTables::RemoveLooseVertices() {
  // Marks each vertex that ends an edge in the scratch kMarked bit, left set afterwards; the
  // unmarked are deleted, along with any face using them.
  for (QMeshVertex& v : vertices_) v.flags &= ~vertex_flags::kMarked;
  for (const QMeshEdge& e : edges_) {
    vertices_[static_cast<size_t>(e.lower)].flags |= vertex_flags::kMarked;
    vertices_[static_cast<size_t>(e.higher)].flags |= vertex_flags::kMarked;
  }
  std::vector<uint8_t> doomed(vertices_.size(), 0);
  bool any = false;
  for (size_t i = 0; i < vertices_.size(); ++i) {
    doomed[i] = (vertices_[i].flags & vertex_flags::kMarked) == 0;
    any = any || doomed[i];
  }
  if (any) DeleteVertices(doomed);
}

// Entries past a span's end are kept; vertices and corners are untouched, so the corner index
// stays valid.
void QMeshTables::RemoveEdgesAndFaces(std::span<const uint8_t> edgeDoomed, std::span<const uint8_t> faceDoomed) {
  auto kept = [](std::span<const uint8_t> doomed) {
    return [doomed](const auto&, size_t i) { return i >= doomed.size() || !doomed[i]; };
  };
  Compact(edges_, kept(edgeDoomed));
  Compact(faces_, kept(faceDoomed));
  DropEdgeIndex();
  topologyDirty_ = true;
}

void QMeshTables::RemoveUnusedCorners() {
  // inUse is recomputed from the faces; corners no face uses are removed and the faces' corner
  // indices remapped.
  for (QMeshCorner& c : corners_) c.inUse = 0;
  for (const QMeshFace& f : faces_)
    for (int32_t corner : f.corner) corners_[static_cast<size_t>(corner)].inUse = 1;
  const std::vector<int32_t> cornerMap = Compact(corners_, [](const QMeshCorner& c, size_t) { return c.inUse != 0; });
  for (QMeshFace& f : faces_)
    for (int32_t& corner : f.corner) corner = cornerMap[static_cast<size_t>(corner)];
  DropCornerIndex();
}

void QMeshTables::ClearGeometry() {
  vertices_.clear();
  corners_.clear();
  edges_.clear();
  faces_.clear();
  DropEdgeIndex();
  DropCornerIndex();
  topologyDirty_ = true;
}

void QMeshTables::AppendMesh(const QMeshTables& other) {
  // Appended indices shift by the sizes before the append. Example: with 10 vertices and 1 chart
  // here, an appended face on vertex 2 in chart 0 becomes vertex 12 in chart 1.
  const int32_t nv = VertexCount(), nc = CornerCount(), nh = ChartCount();
  // Copied first: the other mesh may be this one.
  const QMeshTables copy = other;
  vertices_.insert(vertices_.end(), copy.vertices_.begin(), copy.vertices_.end());
  for (QMeshCorner c : copy.corners_) {
    c.vertex += nv;
    c.chart += nh;
    corners_.push_back(c);
  }
  for (QMeshEdge e : copy.edges_) {
    e.lower += nv;
    e.higher += nv;
    edges_.push_back(e);
  }
  for (QMeshFace f : copy.faces_) {
    for (int k = 0; k < 4; ++k) {
      f.vertex[k] += nv;
      f.corner[k] += nc;
    }
    f.chart += nh;
    faces_.push_back(f);
  }
  charts_.insert(charts_.end(), copy.charts_.begin(), copy.charts_.end());
  DropEdgeIndex();
  DropCornerIndex();
  topologyDirty_ = true;
}

void QMeshTables::ReverseFaces() {
  for (QMeshFace& f : faces_) {
    // A quad (a, b, c, d) becomes (c, b, a, d); a triangle (a, b, c, c) becomes (b, a, c, c),
    // keeping its repeat in slots 2 and 3. Corners swap with their vertices.
    const int other = f.IsTriangle() ? 1 : 2;
    std::swap(f.vertex[0], f.vertex[other]);
    std::swap(f.corner[0], f.corner[other]);
  }
  topologyDirty_ = true;
}

// Compares contents only: the cached indices, their counters and the topology flag are ignored.
bool QMeshTables::operator==(const QMeshTables& other) const {
  return vertices_ == other.vertices_ && corners_ == other.corners_ && edges_ == other.edges_ &&
         faces_ == other.faces_ && charts_ == other.charts_;
}
