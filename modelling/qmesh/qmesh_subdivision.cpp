// Quad-mesh subdivision: edge points at the edge midpoints, face points at the quad centres, four faces a
// face, then each vertex at the mean of the centroids of the faces around it.
#include "modelling/qmesh/qmesh_subdivision.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "modelling/qmesh/pair_index.h"

namespace {

// Each vertex's edges by their lower end, in table order, so a face side finds its edge in a list of two
// or three: faster than a hash look-up over a table too big for the cache.
class EdgesByVertex {
 public:
  explicit EdgesByVertex(const QMeshTables& t) : start_(static_cast<size_t>(t.VertexCount()) + 1, 0) {
    // A counting sort: each vertex's count summed up to the end of its run, then the edges placed from the
    // back, which leaves every entry of start_ at the beginning of its run and the table order kept.
    const std::vector<QMeshEdge>& edges = t.Edges();
    for (const QMeshEdge& e : edges) ++start_[static_cast<size_t>(e.lower)];
    for (size_t i = 1; i + 1 < start_.size(); ++i) start_[i] += start_[i - 1];
    start_.back() = static_cast<uint32_t>(edges.size());
    entries_.resize(edges.size());
    for (size_t i = edges.size(); i-- > 0;)
      entries_[--start_[static_cast<size_t>(edges[i].lower)]] = {edges[i].higher, static_cast<int32_t>(i)};
  }

  // The first edge joining a and b; -1 when none.
  int32_t Find(int32_t a, int32_t b) const {
    const auto lower = static_cast<size_t>(std::min(a, b));
    const int32_t higher = std::max(a, b);
    for (uint32_t i = start_[lower]; i < start_[lower + 1]; ++i)
      if (entries_[i].higher == higher) return entries_[i].edge;
    return -1;
  }

 private:
  struct Entry {
    int32_t higher;
    int32_t edge;
  };
  std::vector<uint32_t> start_;
  std::vector<Entry> entries_;
};

int32_t QuadCount(const QMeshTables& t) {
  return static_cast<int32_t>(std::ranges::count_if(t.Faces(), [](const QMeshFace& f) { return !f.IsTriangle(); }));
}

// Sides of a face in subdivision order: four for a quad, (0,1), (1,2), (2,0) for a triangle.
int SideCount(const QMeshFace& f) { return f.IsTriangle() ? 3 : 4; }
int32_t SideEnd(const QMeshFace& f, int k) { return f.vertex[(k + 1) % SideCount(f)]; }

// Edge points are made for the edge table as it stands, so every side must have its edge first. True when
// any was added.
bool AddMissingSideEdges(QMeshTables& t, const EdgesByVertex& edgeOf) {
  bool added = false;
  for (int32_t i = 0; i < t.FaceCount(); ++i) {
    const QMeshFace f = t.Faces()[static_cast<size_t>(i)];
    for (int k = 0; k < SideCount(f); ++k) {
      const int32_t a = f.vertex[k], b = SideEnd(f, k);
      // A side missing twice is added once: the look-up of the table itself catches the second.
      if (a == b || edgeOf.Find(a, b) != -1 || t.FindEdge(a, b) != -1) continue;
      t.AddEdge(a, b);
      added = true;
    }
  }
  return added;
}

Vec3 UnitOrZero(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 && std::isfinite(length) ? v * (1 / length) : Vec3{};
}

// The corners of the new vertices. The faces on either side of an edge share its edge point's corner
// where they meet it in one chart with the same coordinates; along a seam each side keeps its own. The
// corners of an edge point are chained from its edge, so a look-up walks one or two.
class NewCorners {
 public:
  NewCorners(std::vector<QMeshCorner>& corners, int32_t edgeCount)
      : corners_(corners), first_(corners.size()), ofEdge_(static_cast<size_t>(edgeCount), -1) {}

  int32_t ForEdgePoint(int32_t edge, int32_t vertex, int32_t chart, float u, float v) {
    int32_t& newest = ofEdge_[static_cast<size_t>(edge)];
    for (int32_t c = newest; c != -1; c = Next(c)) {
      const QMeshCorner& corner = corners_[static_cast<size_t>(c)];
      if (corner.chart == chart && corner.u == u && corner.v == v) return c;
    }
    const int32_t added = Add(vertex, chart, u, v);
    next_.back() = newest;
    return newest = added;
  }
  int32_t Add(int32_t vertex, int32_t chart, float u, float v) {
    corners_.push_back({u, v, vertex, chart, 1});
    next_.push_back(-1);
    return static_cast<int32_t>(corners_.size()) - 1;
  }

 private:
  int32_t Next(int32_t corner) const { return next_[static_cast<size_t>(corner) - first_]; }

  std::vector<QMeshCorner>& corners_;
  size_t first_;  // the first new corner
  std::vector<int32_t> ofEdge_;
  std::vector<int32_t> next_;  // per new corner: the one made before it for the same edge point
};

// The smoothing: each vertex sums the centroids of its new faces. The sums and counts are kept in the
// display position and the first-edge field, which the rebuild and the topology pass fill again anyway.
void AddCentroid(std::vector<QMeshVertex>& vertices, const QMeshFace& f) {
  const int n = f.CornerCount();
  Vec3 centre;
  for (int k = 0; k < n; ++k) centre += vertices[static_cast<size_t>(f.vertex[k])].position;
  centre *= 1.0f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    QMeshVertex& v = vertices[static_cast<size_t>(f.vertex[k])];
    v.displayPosition += centre;
    ++v.firstEdge;
  }
}

// Vertices without a face keep their place.
void MoveToCentroids(std::vector<QMeshVertex>& vertices) {
  for (QMeshVertex& v : vertices) {
    if (v.firstEdge > 0) v.position = v.displayPosition * (1.0f / static_cast<float>(v.firstEdge));
    v.displayPosition = v.position;
    v.firstEdge = -1;
  }
}

QMeshEdge Edge(int32_t a, int32_t b) { return {std::min(a, b), std::max(a, b), 0, -1}; }

}  // namespace

QMeshSize SubdividedSize(const QMeshTables& t) {
  const int64_t quads = QuadCount(t), triangles = t.FaceCount() - quads;
  int64_t edges = t.EdgeCount();
  for (const QMeshFace& f : t.Faces())
    for (int k = 0; k < SideCount(f); ++k)
      if (f.vertex[k] != SideEnd(f, k) && t.FindEdge(f.vertex[k], SideEnd(f, k)) == -1) ++edges;
  return {t.VertexCount() + edges + quads, 2 * edges + 4 * quads + 3 * triangles, 4 * (quads + triangles)};
}

void SubdivideTables(QMeshTables& t) {
  std::optional<EdgesByVertex> edgeOf(std::in_place, t);
  if (AddMissingSideEdges(t, *edgeOf)) edgeOf.emplace(t);
  const int32_t n = t.VertexCount(), edgeCount = t.EdgeCount(), quads = QuadCount(t);
  const int32_t triangles = t.FaceCount() - quads;
  const std::vector<QMeshCorner>& oldCorners = t.Corners();

  const size_t vertexTotal = static_cast<size_t>(n) + static_cast<size_t>(edgeCount) + static_cast<size_t>(quads);
  std::vector<QMeshVertex> vertices;
  vertices.reserve(vertexTotal);
  vertices = t.Vertices();
  for (QMeshVertex& v : vertices) {
    v.displayPosition = {};
    v.firstEdge = 0;
  }
  std::vector<QMeshEdge> edges;
  edges.reserve(2 * static_cast<size_t>(edgeCount) + 4 * static_cast<size_t>(quads) +
                3 * static_cast<size_t>(triangles));
  for (int32_t i = 0; i < edgeCount; ++i) {
    const QMeshEdge& e = t.Edges()[static_cast<size_t>(i)];
    const QMeshVertex& a = vertices[static_cast<size_t>(e.lower)];
    const QMeshVertex& b = vertices[static_cast<size_t>(e.higher)];
    QMeshVertex middle;
    middle.position = a.position * 0.5f + b.position * 0.5f;  // no overflow for far-out vertices
    middle.normal = UnitOrZero(a.normal + b.normal);
    middle.firstEdge = 0;
    vertices.push_back(middle);
    edges.push_back(Edge(e.lower, n + i));
    edges.push_back(Edge(n + i, e.higher));
  }

  std::vector<QMeshCorner> corners;
  corners.reserve(oldCorners.size() + static_cast<size_t>(quads) + 2 * static_cast<size_t>(edgeCount));
  corners = oldCorners;
  NewCorners newCorners(corners, edgeCount);
  std::vector<QMeshFace> faces;
  faces.reserve(4 * t.Faces().size());
  // The edges between the edge points of each triangle.
  PairIndex innerEdges;
  innerEdges.Reserve(3 * static_cast<size_t>(triangles));
  auto addFace = [&](const QMeshFace& f) {
    faces.push_back(f);
    AddCentroid(vertices, f);
  };

  for (const QMeshFace& f : t.Faces()) {
    const int sides = SideCount(f);
    const int32_t h = f.chart;
    int32_t e[4], ec[4];
    for (int k = 0; k < sides; ++k) {
      const int32_t edge = edgeOf->Find(f.vertex[k], SideEnd(f, k));
      const QMeshCorner& c0 = oldCorners[static_cast<size_t>(f.corner[k])];
      const QMeshCorner& c1 = oldCorners[static_cast<size_t>(f.corner[(k + 1) % sides])];
      e[k] = n + edge;
      ec[k] = newCorners.ForEdgePoint(edge, e[k], h, (c0.u + c1.u) * 0.5f, (c0.v + c1.v) * 0.5f);
    }
    if (sides == 4) {
      QMeshVertex centre;
      centre.firstEdge = 0;
      float u = 0, v = 0;
      for (int k = 0; k < 4; ++k) {
        centre.position += vertices[static_cast<size_t>(f.vertex[k])].position * 0.25f;
        u += oldCorners[static_cast<size_t>(f.corner[k])].u * 0.25f;
        v += oldCorners[static_cast<size_t>(f.corner[k])].v * 0.25f;
      }
      const auto p = static_cast<int32_t>(vertices.size());
      vertices.push_back(centre);
      const int32_t pc = newCorners.Add(p, h, u, v);
      for (int k = 0; k < 4; ++k) edges.push_back(Edge(p, e[k]));
      for (int k = 0; k < 4; ++k) {
        const int b = (k + 3) & 3;
        addFace({{f.vertex[k], e[k], p, e[b]}, {f.corner[k], ec[k], pc, ec[b]}, h});
      }
    } else {
      for (int k = 0; k < 3; ++k) {
        // Only a triangle lying on another one (an OBJ can hold one twice) has made this edge already.
        const QMeshEdge inner = Edge(e[k], e[(k + 1) % 3]);
        const auto next = static_cast<int32_t>(edges.size());
        if (innerEdges.Insert(inner.lower, inner.higher, next) == next) edges.push_back(inner);
      }
      for (int k = 0; k < 3; ++k) {
        const int b = (k + 2) % 3;
        addFace({{f.vertex[k], e[k], e[b], e[b]}, {f.corner[k], ec[k], ec[b], ec[b]}, h});
      }
      addFace({{e[0], e[1], e[2], e[2]}, {ec[0], ec[1], ec[2], ec[2]}, h});
    }
  }
  MoveToCentroids(vertices);
  t.ReplaceGeometry(std::move(vertices), std::move(corners), std::move(edges), std::move(faces));
}
