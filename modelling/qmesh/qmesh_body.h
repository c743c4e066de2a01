// The stored body of a quad mesh (document chunk and undo snapshot alike): the item's flags word, then
// vertex positions, edges, faces, corners and charts, each table led by its count.
#pragma once

#include <cstdint>

#include "modelling/qmesh/qmesh_tables.h"

class Archive;

struct QMeshBody {
  uint32_t flags = 0;
  QMeshTables tables;
};

void WriteQMeshBody(Archive& ar, uint32_t flags, const QMeshTables& tables);

// Reads a whole body into new tables: every count is checked against the bytes left before anything is
// allocated, and every index once all is read. Vertices come back with display position 0 and normal
// (0.5, 0.5, -0.5), nothing selected; an edge stored with its ends the wrong way round is turned, one from
// a vertex to itself dropped, and a face that names a vertex twice loses the corners that repeat (or goes).
// Throws ArchiveError with the reason for a body that is cut short or names missing elements.
QMeshBody ReadQMeshBody(Archive& ar);
