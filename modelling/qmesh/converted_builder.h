// Builds quad-mesh tables from the triangles of a converted surface: pairs of triangles that share a side
// the way grid quads are split become quads again; the rest stay triangles.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modelling/qmesh/qmesh_tables.h"
#include "modelling/surfaces/surface_object.h"

// One vertex and one corner per input vertex (coordinates kept, in one chart "Converted" of mapping
// type 0). Triangle (a, b, c) followed by (d, c, b) becomes the quad (a, b, d, c) when d is no other of
// its vertices. Triangles naming a vertex that is not there, or one vertex twice, are left out.
QMeshTables BuildTablesFromConverted(std::span<const MeshVertex> vertices,
                                     std::span<const std::array<int32_t, 3>> triangles);
