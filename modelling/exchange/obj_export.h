// Wavefront OBJ export: one "o" object per part with its positions, paint-map texture coordinates and
// triangles, the indices running on from the objects before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modelling/surfaces/surface_object.h"
#include "platform/status.h"

class SceneItems;
struct ExportPart;

// The 1-based numbers the next object's first vertex and texture coordinate get.
struct ObjBases {
  int64_t vertex = 1;
  int64_t texture = 1;
};

// Appends "o name", a "v" and a "vt" line per vertex and an "f a/a b/b c/c" line per triangle (lines end
// with LF); then both bases grow by the vertex count. Nothing for arrays without vertices. Numbers are
// written with 9 significant digits, so every float reads back exactly.
void ExportObj(const MeshArrays& arrays, std::string_view name, ObjBases& bases, std::string& out);

// Other programs merge the objects of one name, so a mirror copy is named after its item with this added.
inline constexpr std::string_view kMirrorCopySuffix = "_mirror";
// The name of the part's "o" line.
std::string ObjObjectName(const ExportPart& part);

// Every item of the list with a surface, in order, and the mirror copy after each item that shows one;
// kNothingToExport when none of them has a triangle.
Result<std::string> ExportSceneObj(const SceneItems& items);
