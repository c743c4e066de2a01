// Vertex normals of a sampled grid that is closed in u, from the eight faces around every vertex.
#pragma once

#include <span>

#include "modelling/surfaces/geometry_buffer.h"

// For every vertex of rows 1 .. rows - 1 of a (rows + 1) x columns grid: normalise(-(sum of the eight
// unit face normals)) over its direct and diagonal neighbours, columns wrapping; a face or a sum too
// short to invert gives zero. The vertex itself, rows 0 and rows and every position are left alone.
void ComputeGridNormals(std::span<GeometryVertex> vertices, int columns, int rows);
