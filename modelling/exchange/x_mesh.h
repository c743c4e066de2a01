// The one mesh an X export writes: every part's triangles with the part's number as their attribute, and
// one material per part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/surfaces/surface_object.h"
#include "platform/geometry/colour.h"

struct XMaterial {
  Colour diffuse;
  float power = 0.5f;
  Colour specular;  // the first three components are written
  Colour emissive{0, 0, 0, 1};
  std::string textureFile;  // none when empty
};

struct XMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<uint32_t> attributes;  // one per face: the material
  std::vector<XMaterial> materials;
};
