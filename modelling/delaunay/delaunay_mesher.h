// Incremental Delaunay triangulation of 2D points inside one enclosing triangle (Bowyer-Watson: the
// triangles whose circumcircles hold a new point make a cavity, which is refilled by a fan around it).
// Every orientation and in-circle decision is exact, so no input leaves a hole or an overlap: the
// triangles always tile the enclosing triangle exactly, each counter-clockwise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "modelling/delaunay/exact_predicates.h"

class DelaunayMesher {
 public:
  static constexpr int32_t kNone = -1;

  // Corners counter-clockwise; across the edge opposite corner i lies neighbour i (kNone on the
  // enclosing triangle's edges).
  struct Triangle {
    std::array<int32_t, 3> vertex;
    std::array<int32_t, 3> neighbour;
  };

  enum class Insertion {
    Inserted,   // the point is the newest vertex
    Duplicate,  // a vertex already lies there
    Outside,    // not strictly inside the enclosing triangle (or no triangle was begun)
    NotFinite,
  };

  // Empties the mesh and starts it with the enclosing triangle, its corners vertices 0, 1 and 2 in the
  // given order. False, and the mesh left empty, when a corner is not finite or the three are collinear.
  bool Begin(Point2 a, Point2 b, Point2 c);
  // No vertices and no triangles; the storage is kept for the next triangulation.
  void Clear();
  // Makes room for `vertices` vertices in all, and their triangles.
  void Reserve(int vertices);

  // The walk to the point starts near the nearest of a few vertices, so points that come in no particular
  // order need short walks too.
  Insertion Insert(Point2 p);
  // Inserts the points in an order that keeps successive ones near each other (along a Hilbert curve),
  // which makes walking to each one from the last short; equal points keep their order. Answers, for each
  // point, the vertex it became, or kNone when it was refused.
  std::vector<int32_t> InsertAll(std::span<const Point2> points);

  std::span<const Point2> Vertices() const { return vertices_; }
  std::span<const Triangle> Triangles() const { return triangles_; }
  // The triangles the last inserted point made (by the last Insert that answered Inserted), by slot: the
  // slots of those it replaced, then new ones. Every other triangle is as it was before that insertion.
  std::span<const int32_t> Fan() const { return cavity_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  int TriangleCount() const { return static_cast<int>(triangles_.size()); }

 private:
  // A cavity edge to refill: its corners (counter-clockwise as seen from the cavity) and the triangle
  // outside it, with that triangle's side facing the cavity.
  struct BoundaryEdge {
    int32_t from, to;
    int32_t outside;
    int outsideSide;
  };

  enum class WalkFrom { LastTriangle, NearVertex };

  Insertion Insert(Point2 p, WalkFrom from);
  bool StrictlyInsideEnclosure(Point2 p) const;
  // A triangle at the vertex nearest p among the newest and a few picked at random.
  int32_t NearStart(Point2 p);
  // The triangle whose closure holds p, walking from `start`.
  int32_t Locate(Point2 p, int32_t start);
  // The triangles whose circumcircles hold p strictly, starting from the one that contains it, and the
  // edges around them.
  void CollectCavity(int32_t start, Point2 p);
  void FillCavity(int32_t vertex);
  uint32_t NextRandom();

  std::vector<Point2> vertices_;
  std::vector<Triangle> triangles_;
  // Scratch of one insertion, kept to spare allocations.
  std::vector<uint32_t> visit_;  // per triangle: the stamp of the insertion that last tested it
  uint32_t stamp_ = 0;
  std::vector<int32_t> cavity_;  // after an insertion: the fan's slots
  std::vector<BoundaryEdge> boundary_;
  // Per vertex: the fan triangle whose cavity edge started there, the last time one did. Every vertex is a
  // corner of its entry: a vertex whose triangles change is on the cavity's edge.
  std::vector<int32_t> fanStartingAt_;
  int32_t last_ = 0;
  uint32_t random_ = 0x9E3779B9u;
};
