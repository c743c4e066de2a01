// One step of quad-mesh subdivision: every quad becomes four quads around a new face point, every triangle
// four triangles, every edge two; then every vertex moves to the mean of the centroids of its new faces.
#pragma once

#include <cstdint>

#include "modelling/qmesh/qmesh_size_limit.h"
#include "modelling/qmesh/qmesh_tables.h"

// The table sizes one step makes (an upper bound when some face side has no edge yet).
QMeshSize SubdividedSize(const QMeshTables& tables);

// Replaces the tables by one subdivision step. Face sides without an edge get one first. New faces keep
// their face's chart; the corners of new vertices interpolate the face's texture coordinates, and the faces
// on either side of an edge share its edge point's corner only where those agree (not along a seam).
void SubdivideTables(QMeshTables& tables);
