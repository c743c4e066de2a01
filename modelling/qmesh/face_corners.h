// Faces whose every side joins two different vertices: corners that repeat their neighbour are dropped, and a
// face that still names a vertex twice is folded onto itself, without area, so it is no face.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "modelling/qmesh/qmesh_records.h"

// Drops each corner whose vertex repeats the one kept before it, then those at the end that repeat the
// first; the corners kept move to the front, in order, and their number is returned. `vertexOf(corner)`
// gives a corner's vertex.
template <typename Corner, typename VertexOf>
size_t DropRepeatedCorners(std::span<Corner> corners, VertexOf vertexOf) {
  size_t kept = 0;
  for (size_t i = 0; i < corners.size(); ++i)
    if (kept == 0 || vertexOf(corners[i]) != vertexOf(corners[kept - 1])) corners[kept++] = corners[i];
  while (kept > 1 && vertexOf(corners[kept - 1]) == vertexOf(corners[0])) --kept;
  return kept;
}

// A quad of four different vertices, or a triangle of three with its last one stored twice.
bool HasDistinctVertices(const QMeshFace& face);

// The face itself when its vertices are distinct; else with its repeated corners dropped, a triangle when
// three are left. None when fewer are left or a vertex still comes twice.
std::optional<QMeshFace> WithoutRepeatedCorners(const QMeshFace& face);
