// What an item hands to its surface's render passes, and the matrices and copies the passes share.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/activity_options.h"
#include "core/texture_slots.h"
#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

class GeometryBuffer;

// One call of an object's render passes.
struct ObjectPass {
  int pass = 0;                              // the scene's pass: 0 opaque, 1 alpha-tested, 2 blended
  RenderMode renderMode = kStartRenderMode;  // the menu's render mode
  bool face = false;                         // the owning item's face flag: chooses the culling direction
  // Drawn instead of the Base Colour map (the map being painted), or null.
  platform::Texture* replacement = nullptr;
  // The object has a bump map of its own: the Best render mode takes the bump pass.
  bool bump = false;
  // Used instead of the Bump Map slot's derived bump texture (the one being painted), or null.
  platform::Texture* bumpTexture = nullptr;
  // The Base Colour and Highlight Colour maps are mirrored in u.
  bool mirrorMaps = false;
  // The maps and colours to draw with (a linked object's); null: the object's own.
  const TextureSlots* slots = nullptr;
};

// The texture a slot names in the texture table; null when the slot or the table has none.
platform::Texture* MapTexture(const TextureSlots& slots, MapKind kind);

// The Bump Map slot holds a loaded texture other than the default bump map of the settings table, so
// the best render mode takes the bump pass.
bool HoldsOwnBumpMap(const TextureSlots& slots);

// Sphere-map matrix for camera-space normals turned by `angle`, mirrored for a mirrored copy.
platform::Matrix BuildHighlightMatrix(bool mirrored, float angle);

// Export records: position, normal and first texture coordinates.
struct EmittedVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};
static_assert(sizeof(EmittedVertex) == 32);

// A plane to mirror copied geometry across: a point on it and its unit normal.
struct MirrorPlane {
  Vec3 point;
  Vec3 normal{1, 0, 0};
};

// Appends the geometry's triangles (indices plus `indexOffset`) and vertices; with a mirror plane the copy
// is reflected across it and each triangle's first two indices swap, so the winding stays outward.
void EmitGeometry(const GeometryBuffer& geometry, uint32_t indexOffset, const MirrorPlane* mirror,
                  std::vector<uint32_t>& indices, std::vector<EmittedVertex>& vertices);
