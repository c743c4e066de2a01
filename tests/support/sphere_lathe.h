// A lathe whose surface is the unit sphere: a half-circle profile revolved about the y axis. Mesh-point
// tests and benchmarks place their points on it.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "modelling/surface_items.h"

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
