// Gathering and tidying the mesh of an X export.
#include "modelling/exchange/mesh_optimiser.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "core/texture_slots.h"
#include "modelling/exchange/export_parts.h"
#include "modelling/exchange/vertex_cache_order.h"
#include "modelling/objects/edit_item.h"
#include "modelling/surfaces/scene_object.h"

namespace {

// Takes the slots through GetLinkedTextureSlots, so the material comes from the linked object:
// colour slot 0 becomes the diffuse colour, slot 1 the specular colour, and the BaseColour map's
// file name the texture.
XMaterial PartMaterial(const EditItem& item) {
  // The material the object is drawn with: its linked object's.
  TextureSlots slots;
  item.GetLinkedTextureSlots(slots);
  XMaterial material;
  material.diffuse = slots.GetColour(0);
  material.specular = slots.GetColour(1);
  material.textureFile = slots.FileName(int(MapKind::BaseColour));
  return material;
}

// True when two corners name the same vertex, for example {4, 7, 4}.
bool RepeatsAVertex(const std::array<uint32_t, 3>& f) { return f[0] == f[1] || f[1] == f[2] || f[0] == f[2]; }

}  // namespace

void MeshOptimiser::Gather(SceneItems& items) {
  // Resetting first means a second Gather replaces the mesh rather than appending to it.
  mesh_ = {};
  for (const ExportPart& part : VisibleParts(items)) {
    const MeshArrays arrays = part.Arrays();
    // A part without vertices is skipped before its material is pushed, so it takes no material
    // slot.
    if (arrays.vertices.empty()) continue;
    // A part's indices count from 0, so they are shifted by the vertices gathered so far; after a
    // first part of 8 vertices, a face {0, 1, 2} of the second becomes {8, 9, 10}.
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    // This is the index the material pushed on the next line gets, so each face's attribute names
    // its own part's material.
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

void SplitBowties(XMesh& mesh) {
  // Each vertex's faces, as one array sliced by vertex.
  std::vector<uint32_t> start(mesh.vertices.size() + 1, 0);
  // Counts the faces of each vertex one slot ahead; the partial sum turns the counts into offsets,
  // so vertex v's faces are faceLists[start[v], start[v + 1]), and filled is each vertex's write
  // cursor.
  for (const auto& f : mesh.faces)
    for (uint32_t v : f) ++start[v + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<uint32_t> faceLists(start.back()), filled(start.begin(), start.end() - 1);
  for (size_t f = 0; f < mesh.faces.size(); ++f)
    for (uint32_t v : mesh.faces[f]) faceLists[filled[v]++] = uint32_t(f);
  // Only the original vertices are scanned: the copies appended below belong to fans that are
  // already separate.
  const size_t originalCount = mesh.vertices.size();
  std::vector<uint32_t> parent;
  std::vector<std::pair<uint32_t, uint32_t>> neighbours;  // (other vertex, face place)
  // Union-find root with path halving over the faces around the current vertex, numbered by their
  // place in `around`.
  auto root = [&](uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (uint32_t v = 0; v < originalCount; ++v) {
    const std::span<const uint32_t> around(faceLists.data() + start[v], start[v + 1] - start[v]);
    // A vertex with fewer than two faces cannot have two fans.
    if (around.size() < 2) continue;
    // Faces through v are in one fan when they share an edge from v, that is another vertex.
    parent.resize(around.size());
    std::iota(parent.begin(), parent.end(), 0u);
    neighbours.clear();
    // Each face adds its two other vertices with its place; after sorting, equal vertices sit side
    // by side, so faces sharing an edge v–w are joined. With faces (v,a,b), (v,b,c) and (v,d,e), b
    // joins the first two and the third is a fan of its own.
    for (uint32_t i = 0; i < around.size(); ++i)
      for (uint32_t w : mesh.faces[around[i]])
        if (w != v) neighbours.emplace_back(w, i);
    std::ranges::sort(neighbours);
    for (size_t k = 1; k < neighbours.size(); ++k)
      if (neighbours[k].first == neighbours[k - 1].first)
        parent[root(neighbours[k].second)] = root(neighbours[k - 1].second);
    // The fan of the first face keeps v; every other fan gets a copy.
    const uint32_t keeper = root(0);
    // One copy per fan other than the keeper, found by a linear search over the fans met so far.
    std::vector<std::pair<uint32_t, uint32_t>> copies;  // (fan root, copy)
    for (uint32_t i = 0; i < around.size(); ++i) {
      const uint32_t r = root(i);
      if (r == keeper) continue;
      auto found = std::ranges::find(copies, r, &std::pair<uint32_t, uint32_t>::first);
      if (found == copies.end()) {
        copies.emplace_back(r, uint32_t(mesh.vertices.size()));
        mesh.vertices.push_back(mesh.vertices[v]);
        found = copies.end() - 1;
      }
      // Only this face's reference to v is redirected, to the copy made for its fan.
      std::ranges::replace(mesh.faces[around[i]], v, found->second);
    }
  }
}

void CompactAndSort(XMesh& mesh) {
  XMesh kept;
  // The vertices are moved into kept, while the materials stay in mesh until the tidy mesh takes
  // them.
  kept.vertices = std::move(mesh.vertices);
  for (size_t f = 0; f < mesh.faces.size(); ++f)
    if (!RepeatsAVertex(mesh.faces[f])) {
      kept.faces.push_back(mesh.faces[f]);
      kept.attributes.push_back(mesh.attributes[f]);
    }
  // Splitting comes after degenerate faces are dropped, since a face naming v twice would be
  // listed twice around it.
  SplitBowties(kept);
  std::vector<uint32_t> order(kept.faces.size());
  std::iota(order.begin(), order.end(), 0u);
  // The stable sort groups faces by material and keeps the gathered order within each group.
  std::ranges::stable_sort(order, {}, [&](uint32_t f) { return kept.attributes[f]; });
  // Within each material, the order the vertex cache likes.
  std::vector<std::array<uint32_t, 3>> group;
  // Each pass takes the run of faces with one material; the result of VertexCacheOrder is used as
  // positions within that run, and the run is copied to `sorted` first because `order` is
  // overwritten in place.
  for (size_t begin = 0; begin < order.size();) {
    size_t end = begin;
    group.clear();
    while (end < order.size() && kept.attributes[order[end]] == kept.attributes[order[begin]])
      group.push_back(kept.faces[order[end++]]);
    const std::vector<uint32_t> cached = VertexCacheOrder(group);
    const std::vector<uint32_t> sorted(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end));
    for (size_t i = 0; i < cached.size(); ++i) order[begin + i] = sorted[cached[i]];
    begin = end;
  }
  XMesh tidy;
  tidy.materials = std::move(mesh.materials);
  // UINT32_MAX marks a vertex not yet used; vertices are numbered as the sorted faces first reach
  // them, so a first face {7, 3, 9} becomes {0, 1, 2}, and a vertex no face names is never copied.
  std::vector<uint32_t> renumbered(kept.vertices.size(), UINT32_MAX);
  for (uint32_t f : order) {
    std::array<uint32_t, 3> face{};
    for (size_t i = 0; i < 3; ++i) {
      uint32_t& number = renumbered[kept.faces[f][i]];
      if (number == UINT32_MAX) {
        number = static_cast<uint32_t>(tidy.vertices.size());
        tidy.vertices.push_back(kept.vertices[kept.faces[f][i]]);
      }
      face[i] = number;
    }
    tidy.faces.push_back(face);
    tidy.attributes.push_back(kept.attributes[f]);
  }
  mesh = std::move(tidy);
}
