// Edge-loop continuation: each selected edge is continued straight through the regular vertex (four
// edges, inside a fan of quads) at its end, so a loop runs until it meets another valence, the border
// or itself.
#pragma once

#include "modelling/qmesh/qmesh_tables.h"

// One pass selects, at every regular vertex with exactly one selected edge, the edge opposite it; with
// `repeat` passes follow until one selects nothing. True when anything was selected.
bool SelectAlongEdges(QMeshTables& tables, bool repeat);
