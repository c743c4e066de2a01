// Checks of the quad-mesh tables: the index checks every loaded body must pass, and the full invariants
// that every finished edit keeps.
#pragma once

#include "modelling/qmesh/qmesh_tables.h"
#include "platform/status.h"

// Every index names an existing element, face corners belong to the face's vertex at the same position,
// there is a chart and every chart has a known mapping type. The reason names the first offence.
Status CheckIndices(const QMeshTables& tables);

// How many faces an edge may carry: two where the surface is one sheet; any number where an OBJ put more on
// it, or faces meeting at a vertex alone made the mirror extrusion's walls meet along one edge.
enum class FacesPerEdge { AtMostTwo, Any };

// CheckIndices, and: edges run from the lower to the higher vertex with no pair twice, no face names a
// vertex twice (but a triangle its last), every face side has an edge and no edge more faces than allowed,
// face corners lie in the face's chart, and after the topology pass no loose vertex or edge carries the
// interior bit.
Status CheckInvariants(const QMeshTables& tables, FacesPerEdge facesPerEdge = FacesPerEdge::AtMostTwo);
