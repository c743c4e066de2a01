// Builds quad-mesh tables from Wavefront OBJ text: "v" positions, "vt" texture coordinates (kept as
// read, in one chart "Imported" of mapping type 0) and "f" faces, whose first four items make a quad and
// whose further items continue as a fan of triangles.
#pragma once

#include <string_view>

#include "modelling/qmesh/qmesh_tables.h"
#include "platform/status.h"

// The tables read, and the number of face lines that gave no face.
struct ImportedTables {
  QMeshTables tables;
  int skippedFaces = 0;
};

// Indices are 1-based; negative ones count back from the last element defined so far. "#" starts a
// comment anywhere. An item that names the vertex of the item before it (the last against the first too)
// is dropped, and faces (pieces of a larger face) left with fewer than three distinct vertices, or still
// naming one twice, are skipped, so no side joins a vertex to itself; such pieces have no area. A face line
// of which no piece is left counts as skipped. An index naming no defined element, or text with no face, is
// refused with the line and the reason.
Result<ImportedTables> BuildTablesFromObj(std::string_view text);
