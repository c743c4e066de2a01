// The element records of a quad mesh: vertices, corners (texture-coordinate carriers), edges, faces
// (quads, and triangles that repeat their third vertex) and texture-mapping charts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry/vec3.h"

// Flag bits of a vertex.
namespace vertex_flags {
inline constexpr uint8_t kSelected = 0x1;
inline constexpr uint8_t kMarked = 0x2;    // scratch mark of the loose-vertex sweep
inline constexpr uint8_t kInterior = 0x4;  // every incident edge has two faces
}  // namespace vertex_flags

// Flag bits of an edge.
namespace edge_flags {
inline constexpr uint8_t kSelected = 0x1;
inline constexpr uint8_t kOneFace = 0x2;
inline constexpr uint8_t kInterior = 0x4;  // used by two or more faces
}  // namespace edge_flags

// How a chart computes the texture coordinates of its corners.
enum class MappingType : int32_t {
  Kept = 0,  // as stored: imported, converted or projected earlier
  Front = 1,
  Side = 2,
  Top = 3,
  Sphere = 4,
  Cylinder = 5,
  FromObject = 6,  // projected from the scene object the chart names
};
inline constexpr int32_t kMappingTypeCount = 7;

struct QMeshVertex {
  Vec3 position;         // the control position that edits change and that is saved
  Vec3 displayPosition;  // after displacement and smoothing; what is drawn
  Vec3 normal{0, 0, -1};
  uint8_t flags = 0;
  int32_t firstEdge = -1;  // head of the list of edges whose lower end this is (topology pass)

  bool operator==(const QMeshVertex&) const = default;
};

// A vertex's texture coordinates in one chart; faces that meet at the vertex in that chart share it.
struct QMeshCorner {
  float u = 0, v = 0;
  int32_t vertex = 0;
  int32_t chart = 0;
  uint8_t inUse = 0;

  bool operator==(const QMeshCorner&) const = default;
};

struct QMeshEdge {
  int32_t lower = 0;  // the smaller vertex index
  int32_t higher = 0;
  uint8_t flags = 0;
  int32_t next = -1;  // next edge in the list of the lower vertex

  bool operator==(const QMeshEdge&) const = default;
};

// Sides run vertex k to vertex (k + 1) mod 4; a triangle stores its third vertex and corner twice.
struct QMeshFace {
  int32_t vertex[4] = {0, 0, 0, 0};
  int32_t corner[4] = {0, 0, 0, 0};
  int32_t chart = 0;

  bool IsTriangle() const { return vertex[2] == vertex[3]; }
  // 3 for a triangle, else 4: the vertices that count for centroids and normal sums.
  int CornerCount() const { return IsTriangle() ? 3 : 4; }
  bool operator==(const QMeshFace&) const = default;
};

// Calls fn(a, b, k) for every side k (vertex k to vertex k + 1) whose ends differ, so a triangle's
// degenerate side is skipped.
template <typename Fn>
void ForEachSide(const QMeshFace& face, Fn fn) {
  for (int k = 0; k < 4; ++k) {
    const int32_t a = face.vertex[k], b = face.vertex[(k + 1) & 3];
    if (a != b) fn(a, b, k);
  }
}

struct QMeshChart {
  MappingType type = MappingType::Front;
  std::string name;
  std::string projectionSource;  // the scene object that mapping type 6 projects from

  bool operator==(const QMeshChart&) const = default;
};
