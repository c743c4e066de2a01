// DirectX X export of the gathered mesh, in the binary form (32-bit floats) or, for reading by eye, the
// text form of the same content.
#pragma once

#include <string>

#include "modelling/exchange/x_mesh.h"

enum class XFormat { Binary, Text };

// A "Mesh" with its "MeshNormals", "MeshTextureCoords" and "MeshMaterialList", one "Material" per part
// (with a "TextureFilename" when the part has a texture).
std::string WriteXFile(const XMesh& mesh, XFormat format);
