// Cloning and extruding the selected edges of a quad mesh: each selected edge gets a copy over copies of
// its ends, and extrusion joins it to the copy by a quad.
#pragma once

#include <cstdint>

#include "modelling/qmesh/qmesh_tables.h"

// The selected edges are copied over copies of their ends; the copies are selected instead, and the
// vertex selection becomes the ends (originals and copies). Answers the number of vertices added.
int32_t CloneSelectedEdges(QMeshTables& tables);

// The cloning, then a quad from each selected edge to its copy, wound against the face already on the
// edge (none for a loose edge or one with faces both ways); the edges end sorted. Answers the number of
// vertices added.
int32_t ExtrudeSelectedEdges(QMeshTables& tables);
