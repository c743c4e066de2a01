// The five tables of a quad mesh and the element operations every quad-mesh edit is made of. Edge and
// corner look-ups go through hash indices kept beside the tables, so building and editing stay linear.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modelling/qmesh/pair_index.h"
#include "modelling/qmesh/qmesh_records.h"

// Indices stay stable between operations: only the deleting operations renumber, and they renumber every
// table together. The tables start with one chart, "Default", and never have none.
class QMeshTables {
 public:
  QMeshTables();

  const std::vector<QMeshVertex>& Vertices() const { return vertices_; }
  const std::vector<QMeshCorner>& Corners() const { return corners_; }
  const std::vector<QMeshEdge>& Edges() const { return edges_; }
  const std::vector<QMeshFace>& Faces() const { return faces_; }
  const std::vector<QMeshChart>& Charts() const { return charts_; }
  int32_t VertexCount() const { return static_cast<int32_t>(vertices_.size()); }
  int32_t CornerCount() const { return static_cast<int32_t>(corners_.size()); }
  int32_t EdgeCount() const { return static_cast<int32_t>(edges_.size()); }
  int32_t FaceCount() const { return static_cast<int32_t>(faces_.size()); }
  int32_t ChartCount() const { return static_cast<int32_t>(charts_.size()); }

  // Element records for change. Vertices: positions, normals and flags. Changing a corner's vertex or
  // chart, an edge's ends or a face through these is allowed: the indices they affect are rebuilt on
  // their next use and the topology is marked dirty.
  std::span<QMeshVertex> MutableVertices() { return vertices_; }
  std::span<QMeshCorner> MutableCorners();
  std::span<QMeshEdge> MutableEdges();
  std::span<QMeshFace> MutableFaces();
  std::span<QMeshChart> MutableCharts() { return charts_; }
  // Texture coordinates alone: the corner index stays.
  void SetCornerUV(int32_t corner, float u, float v) {
    corners_[static_cast<size_t>(corner)].u = u;
    corners_[static_cast<size_t>(corner)].v = v;
  }

  // Appends a vertex at `position` (display position 0, normal (0, 0, -1), flags 0).
  int32_t AddVertex(const Vec3& position) {
    QMeshVertex vertex;
    vertex.position = position;
    return AddVertex(vertex);
  }
  int32_t AddVertex(const QMeshVertex& vertex) {
    vertices_.push_back(vertex);
    topologyDirty_ = true;
    return VertexCount() - 1;
  }
  // Appends {min(a, b), max(a, b)} without looking for a duplicate.
  int32_t AddEdge(int32_t a, int32_t b);
  // The first edge joining a and b in either order; -1 when none.
  int32_t FindEdge(int32_t a, int32_t b) const;
  int32_t AddCorner(const QMeshCorner& corner) {
    corners_.push_back(corner);
    return CornerCount() - 1;
  }
  // The first corner from `start` on with this vertex and chart; else a new one at (0, 0), marked in use.
  int32_t FindOrAddCorner(int32_t vertex, int32_t chart, int32_t start = 0);
  int32_t AddFace(const QMeshFace& face) {
    faces_.push_back(face);
    topologyDirty_ = true;
    return FaceCount() - 1;
  }
  // A face of a, b, c, d turned so that the smallest index comes first (ties: the earlier position);
  // corners and chart 0.
  int32_t AddFaceRotated(int32_t a, int32_t b, int32_t c, int32_t d);
  // Adds the edges (a, d) and (b, c) and the face (a, b, c, d) in chart 0 with each vertex's corner there.
  int32_t AddQuad(int32_t a, int32_t b, int32_t c, int32_t d);
  int32_t AddChart(QMeshChart chart);
  // Every chart replaced by this one.
  void SetSingleChart(QMeshChart chart);
  void ReserveGeometry(size_t vertices, size_t corners, size_t edges, size_t faces);
  // Every geometry table replaced at once, the charts kept: for operations that build whole new tables.
  void ReplaceGeometry(std::vector<QMeshVertex> vertices, std::vector<QMeshCorner> corners,
                       std::vector<QMeshEdge> edges, std::vector<QMeshFace> faces);

  // Orders the edges by lower, then higher vertex and drops repeated pairs, keeping the first of each.
  void SortEdges();
  // An edge for every face side whose ends differ, then sorted.
  void RebuildEdges();
  // The edges of the faces alone, sorted, replacing the edge table: for builders, which have no edge of
  // their own to keep. No repeated pair is ever stored.
  void EdgesFromFaces();
  // One corner per vertex in chart 0; every face's corners become its vertex indices, its chart 0.
  void ResetCorners();
  // Removes the vertex with its corners, edges and faces, renumbering what stays.
  void DeleteVertex(int32_t index);
  // The same for every vertex whose entry in `doomed` is set, in one pass.
  void DeleteVertices(std::span<const uint8_t> doomed);
  // Deletes every vertex no edge uses (the scratch mark is cleared first, so earlier sweeps do not count).
  void RemoveLooseVertices();
  // Removes the edges and faces whose entries are set; vertices and corners stay.
  void RemoveEdgesAndFaces(std::span<const uint8_t> edgeDoomed, std::span<const uint8_t> faceDoomed);
  // Removes the corners no face names, renumbering the face corners.
  void RemoveUnusedCorners();
  // Empties the vertex, corner, edge and face tables; the charts stay.
  void ClearGeometry();
  // Appends the other mesh with its charts; its indices are offset past this mesh's.
  void AppendMesh(const QMeshTables& other);
  // Reverses the winding of every face.
  void ReverseFaces();

  // Topology: interior bits of vertices and edges, one- and two-face bits of edges, and per-vertex edge
  // lists. Every change to the tables marks it dirty; the pass runs only when it is.
  bool IsTopologyDirty() const { return topologyDirty_; }
  void MarkTopologyDirty() { topologyDirty_ = true; }
  void UpdateTopology();

  bool operator==(const QMeshTables& other) const;

 private:
  void DropEdgeIndex();
  void DropCornerIndex();
  // Brings an index up to the end of its table.
  void EnsureEdgeIndex() const;
  void EnsureCornerIndex() const;

  std::vector<QMeshVertex> vertices_;
  std::vector<QMeshCorner> corners_;
  std::vector<QMeshEdge> edges_;
  std::vector<QMeshFace> faces_;
  std::vector<QMeshChart> charts_;
  bool topologyDirty_ = true;
  // Look-up caches beside the tables, covering the first so many elements: appending leaves them behind
  // and the next look-up catches up; any other change drops them, so no look-up sees a stale one.
  mutable PairIndex edgeIndex_;
  mutable size_t edgesIndexed_ = 0;
  mutable PairIndex cornerIndex_;
  mutable size_t cornersIndexed_ = 0;
};
