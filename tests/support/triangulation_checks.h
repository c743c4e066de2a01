// Every property a mesher's triangulation of its enclosing triangle must have, checked with the exact
// predicates: shared by the mesher's tests and its fuzz target.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "modelling/delaunay/delaunay_mesher.h"

namespace triangulation_checks {

inline std::string Where(size_t triangle) { return "triangle " + std::to_string(triangle) + ": "; }

// The first property broken, or the empty text: counts (2V - 5 triangles for V vertices inside one
// triangle: no hole, no overlap), counter-clockwise corners, neighbour links that agree, every edge in at
// most two triangles and in two exactly unless it is an enclosing edge, every vertex used, and empty
// circumcircles: across every edge (which makes all of them empty) or, with `everyVertex`, against every
// vertex.
inline std::string Check(const DelaunayMesher& mesher, bool everyVertex = false) {
  const auto vertices = mesher.Vertices();
  const auto triangles = mesher.Triangles();
  const auto v = [&](int32_t i) { return vertices[static_cast<size_t>(i)]; };
  if (vertices.size() < 3) return "fewer than 3 vertices";
  const size_t expected = 2 * vertices.size() - 5;
  if (triangles.size() != expected)
    return std::to_string(triangles.size()) + " triangles for " + std::to_string(vertices.size()) +
           " vertices, expected " + std::to_string(expected);
  std::set<std::pair<int32_t, int32_t>> edges;
  std::set<int32_t> used;
  int enclosingEdges = 0;
  for (size_t t = 0; t < triangles.size(); ++t) {
    const DelaunayMesher::Triangle& tri = triangles[t];
    for (int32_t i : tri.vertex)
      if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return Where(t) + "vertex out of range";
    if (Orient2d(v(tri.vertex[0]), v(tri.vertex[1]), v(tri.vertex[2])) <= 0) return Where(t) + "not counter-clockwise";
    for (int side = 0; side < 3; ++side) {
      const int32_t from = tri.vertex[static_cast<size_t>((side + 1) % 3)];
      const int32_t to = tri.vertex[static_cast<size_t>((side + 2) % 3)];
      used.insert(from);
      if (!edges.insert({from, to}).second) return Where(t) + "edge used twice in one direction (overlap)";
      const int32_t across = tri.neighbour[static_cast<size_t>(side)];
      if (across == DelaunayMesher::kNone) {
        if (from > 2 || to > 2) return Where(t) + "open edge inside the enclosing triangle (hole)";
        ++enclosingEdges;
        continue;
      }
      if (across < 0 || static_cast<size_t>(across) >= triangles.size()) return Where(t) + "neighbour out of range";
      const DelaunayMesher::Triangle& other = triangles[static_cast<size_t>(across)];
      int back = -1;
      for (int s = 0; s < 3; ++s)
        if (other.vertex[static_cast<size_t>((s + 1) % 3)] == to &&
            other.vertex[static_cast<size_t>((s + 2) % 3)] == from)
          back = s;
      if (back < 0 || other.neighbour[static_cast<size_t>(back)] != static_cast<int32_t>(t))
        return Where(t) + "neighbour does not share the edge back";
      if (InCircle(v(tri.vertex[0]), v(tri.vertex[1]), v(tri.vertex[2]), v(other.vertex[static_cast<size_t>(back)])) >
          0)
        return Where(t) + "neighbour's far corner inside the circumcircle";
    }
    if (everyVertex)
      for (size_t k = 0; k < vertices.size(); ++k)
        if (InCircle(v(tri.vertex[0]), v(tri.vertex[1]), v(tri.vertex[2]), vertices[k]) > 0)
          return Where(t) + "vertex " + std::to_string(k) + " inside the circumcircle";
  }
  if (enclosingEdges != 3) return std::to_string(enclosingEdges) + " open edges, expected the 3 enclosing ones";
  if (used.size() != vertices.size()) return std::to_string(vertices.size() - used.size()) + " vertices in no triangle";
  return {};
}

}  // namespace triangulation_checks
