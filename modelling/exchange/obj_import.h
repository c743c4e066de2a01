// Reads Wavefront OBJ text into a triangle buffer: one vertex per distinct (position, texture, normal)
// corner, every polygon a fan around its first corner, and normals computed where the file gives none.
#pragma once

#include <string>
#include <string_view>

#include "modelling/surfaces/geometry_buffer.h"
#include "platform/status.h"

// What one import read, for the diagnostics.
struct ObjImportReport {
  int lines = 0;
  int corners = 0;  // the buffer's vertices
  int triangles = 0;
  // The rest of every line with a keyword the reader does not use (groups, materials, smoothing), a line each.
  std::string ignored;
};

// Texture coordinates become (u, 1 - v), each clamped to 0..1, as the paint-map pair, and twice that as
// the tiled pair. Faces of fewer than three items are skipped. An index naming no element defined so
// far (or a face item without a position) refuses the text with the line; the buffer is then unchanged.
Result<ObjImportReport> ImportObj(GeometryBuffer& buffer, std::string_view text);

// The ignored lines, then "Num Lines: ", "Num Verts: " and "Num Tris: " with the counts, a line each.
std::string ImportDiagnostics(const ObjImportReport& report);
