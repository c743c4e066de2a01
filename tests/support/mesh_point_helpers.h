// What mesh-point tests, benchmarks and fuzz targets share: a lathe whose surface is the unit sphere to place
// the points on, and a mesh's faces in a form that does not depend on their order.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "modelling/geometry_buffer.h"
#include "modelling/surface_items.h"

// A half-circle profile revolved about the y axis.
inline std::unique_ptr<LatheItem> SphereLathe() {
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
  return lathe;
}

// Every face, each started at its smallest corner with its winding kept, sorted.
inline std::vector<std::array<int32_t, 3>> SortedFaces(const GeometryBuffer& geometry) {
  std::vector<std::array<int32_t, 3>> faces;
  for (const GeometryTriangle& t : geometry.Triangles()) {
    std::array<int32_t, 3> face{t.index[0], t.index[1], t.index[2]};
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
    faces.push_back(face);
  }
  std::ranges::sort(faces);
  return faces;
}
