// What mesh-point tests, benchmarks and fuzz targets share: a lathe whose surface is the unit sphere to place
// the points on, and a mesh as it is exported, its faces in a form that does not depend on their order.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "modelling/meshpoints/mesh_points.h"
#include "modelling/surface_items/surface_items.h"

// A half-circle profile revolved about the y axis; folded, every point of it has a mirror image too.
inline std::unique_ptr<LatheItem> SphereLathe(bool folded = false) {
  std::vector<Vec3> profile;
  for (int i = 0; i < 60; ++i) {
    const float t = -1.5707964f + 3.1415927f * static_cast<float>(i) / 59;
    profile.push_back({std::cos(t), std::sin(t), 0});
  }
  profile.front() = {0, -1, 0};
  profile.back() = {0, 1, 0};
  Curve curve;
  curve.SetPoints(profile);
  auto lathe = std::make_unique<LatheItem>();
  EditCurve::SetStrokeSmoothing(false);
  lathe->AddCurve(EditCurve(curve, {0, 0, 1}));
  EditCurve::SetStrokeSmoothing(true);
  if (folded) {
    lathe->SetFlag2(true);
    lathe->SetChanged(true);
    lathe->Rebuild();
  }
  return lathe;
}

// Every exported face (on a folded surface the mirrored half's too), each started at its smallest corner with
// its winding kept, sorted.
inline std::vector<std::array<int32_t, 3>> SortedFaces(const MeshPoints& mesh) {
  std::vector<std::array<int32_t, 3>> faces = mesh.GetMeshArrays(0, false).faces;
  for (std::array<int32_t, 3>& face : faces)
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
  std::ranges::sort(faces);
  return faces;
}

// Every exported vertex in order, as the bits of its position, normal and (u, v).
inline std::vector<std::array<uint32_t, 8>> ExportedVertexBits(const MeshPoints& mesh) {
  std::vector<std::array<uint32_t, 8>> bits;
  for (const MeshVertex& v : mesh.GetMeshArrays(0, false).vertices)
    bits.push_back({std::bit_cast<uint32_t>(v.position.x), std::bit_cast<uint32_t>(v.position.y),
                    std::bit_cast<uint32_t>(v.position.z), std::bit_cast<uint32_t>(v.normal.x),
                    std::bit_cast<uint32_t>(v.normal.y), std::bit_cast<uint32_t>(v.normal.z),
                    std::bit_cast<uint32_t>(v.u), std::bit_cast<uint32_t>(v.v)});
  return bits;
}
