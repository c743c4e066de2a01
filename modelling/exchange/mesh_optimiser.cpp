// Gathering and tidying the mesh of an X export.
#include "modelling/exchange/mesh_optimiser.h"

#include <algorithm>
#include <numeric>

#include "core/texture_slots.h"
#include "modelling/edit_item.h"
#include "modelling/exchange/export_parts.h"
#include "modelling/scene_object.h"

namespace {

constexpr int kBaseColourMap = 3;

XMaterial PartMaterial(const EditItem& item) {
  // The material the object is drawn with: its linked object's.
  TextureSlots slots;
  item.GetLinkedTextureSlots(slots);
  XMaterial material;
  material.diffuse = slots.GetColour(0);
  material.specular = slots.GetColour(1);
  material.textureFile = slots.FileName(kBaseColourMap);
  return material;
}

bool RepeatsAVertex(const std::array<uint32_t, 3>& f) { return f[0] == f[1] || f[1] == f[2] || f[0] == f[2]; }

}  // namespace

void MeshOptimiser::Gather(SceneItems& items) {
  mesh_ = {};
  for (const ExportPart& part : VisibleParts(items)) {
    const MeshArrays arrays = part.Arrays();
    if (arrays.vertices.empty()) continue;
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    const auto attribute = static_cast<uint32_t>(mesh_.materials.size());
    mesh_.materials.push_back(PartMaterial(*part.item));
    mesh_.vertices.insert(mesh_.vertices.end(), arrays.vertices.begin(), arrays.vertices.end());
    for (const std::array<int32_t, 3>& f : arrays.faces) {
      mesh_.faces.push_back(
          {base + static_cast<uint32_t>(f[0]), base + static_cast<uint32_t>(f[1]), base + static_cast<uint32_t>(f[2])});
      mesh_.attributes.push_back(attribute);
    }
  }
}

void CompactAndSort(XMesh& mesh) {
  std::vector<size_t> order(mesh.faces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::ranges::stable_sort(order, {}, [&](size_t f) { return mesh.attributes[f]; });
  XMesh tidy;
  tidy.materials = std::move(mesh.materials);
  std::vector<uint32_t> renumbered(mesh.vertices.size(), UINT32_MAX);
  for (size_t f : order) {
    if (RepeatsAVertex(mesh.faces[f])) continue;
    std::array<uint32_t, 3> face{};
    for (size_t i = 0; i < 3; ++i) {
      uint32_t& number = renumbered[mesh.faces[f][i]];
      if (number == UINT32_MAX) {
        number = static_cast<uint32_t>(tidy.vertices.size());
        tidy.vertices.push_back(mesh.vertices[mesh.faces[f][i]]);
      }
      face[i] = number;
    }
    tidy.faces.push_back(face);
    tidy.attributes.push_back(mesh.attributes[f]);
  }
  mesh = std::move(tidy);
}
