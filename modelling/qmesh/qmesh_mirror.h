// Completing a half model: the mirror image of the mesh across the plane x = 0, its open border stitched
// to the border of the mirror by quads.
#pragma once

#include <cstdint>
#include <vector>

#include "modelling/qmesh/qmesh_size_limit.h"
#include "modelling/qmesh/qmesh_tables.h"

// How faces use each edge, one entry an edge: bit 1 when one of the first `faceCount` faces runs along it
// from its lower to its higher vertex, bit 2 the other way round (0 for a loose edge, 3 for both).
namespace edge_orientation {
inline constexpr uint8_t kForward = 1;
inline constexpr uint8_t kBackward = 2;
}  // namespace edge_orientation
std::vector<uint8_t> EdgeOrientations(const QMeshTables& tables, int32_t faceCount);

// Adds the quad that joins edge (a, b) to its copy (a2, b2), wound as the face on the edge runs the other
// way, when exactly one direction is used; nothing for a loose edge or one used both ways.
void JoinEdgeToCopy(QMeshTables& tables, uint8_t orientation, int32_t a, int32_t b, int32_t a2, int32_t b2);

// The sizes the extrusion gives (the topology pass runs first).
QMeshSize MirrorExtrudedSize(QMeshTables& tables);

// Appends the mirrored copy (x negated, faces turned over) and joins every border edge of the original to
// its mirror; the edges end sorted.
void MirrorExtrudeTables(QMeshTables& tables);
