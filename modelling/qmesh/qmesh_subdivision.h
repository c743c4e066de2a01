// One step of quad-mesh subdivision: every quad becomes four quads around a new face point, every triangle
// four triangles, every edge two; then every vertex moves to the mean of the centroids of its new faces.
#pragma once

#include <cstdint>

#include "modelling/qmesh/qmesh_tables.h"
#include "modelling/qmesh/status.h"

// The table sizes one step makes (an upper bound when some face side has no edge yet).
struct SubdivisionSize {
  int64_t vertices = 0;
  int64_t edges = 0;
  int64_t faces = 0;
};
SubdivisionSize SubdividedSize(const QMeshTables& tables);

// A step may make at most this many edges: about four million faces, well inside the 32-bit indices and
// a few hundred megabytes of tables.
inline constexpr int64_t kMaxSubdividedEdges = 8'000'000;
// Refused, with the message that says why, above the limit.
Status CheckSubdivisionSize(const SubdivisionSize& size);

// Replaces the tables by one subdivision step. Face sides without an edge get one first. New faces keep
// their face's chart; the corners of new vertices interpolate the face's texture coordinates, and the faces
// on either side of an edge share its edge point's corner only where those agree (not along a seam).
void SubdivideTables(QMeshTables& tables);
