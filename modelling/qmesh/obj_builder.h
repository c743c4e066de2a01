// Builds quad-mesh tables from Wavefront OBJ text: "v" positions, "vt" texture coordinates (kept as
// read, in one chart "Imported" of mapping type 0) and "f" faces, whose first four items make a quad and
// whose further items continue as a fan of triangles.
#pragma once

#include <string_view>

#include "modelling/qmesh/qmesh_tables.h"
#include "platform/status.h"

// Indices are 1-based; negative ones count back from the last element defined so far. "#" starts a
// comment anywhere. An item that names the vertex of the item before it (the last against the first too)
// is dropped, and faces left with fewer than three distinct vertices are skipped, so no side joins a vertex
// to itself. An index naming no defined element, or text with no face, is refused with the line and the
// reason.
Result<QMeshTables> BuildTablesFromObj(std::string_view text);
