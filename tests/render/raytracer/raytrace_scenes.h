// Scenes and canvases for the raytracer's tests: items whose meshes are given, balls revolved from a half
// circle (grid surfaces, which can be baked), and a memory texture to render into.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "modelling/objects/edit_curve.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/gfx/memory_resources.h"
#include "platform/math/matrix.h"
#include "tests/modelling/raycast/raycast_meshes.h"

// An item whose surface holds exactly these triangles.
inline std::unique_ptr<LatheItem> MeshItem(const TriangleList& triangles, const std::string& name) {
  auto item = std::make_unique<LatheItem>();
  item->SetName(name);
  item->GetMesh()->Geometry() = MeshOf(triangles);
  item->UpdateBounds();
  return item;
}

// A lathe of a half circle of `radius` turned about the y axis, moved to `centre`.
inline std::unique_ptr<LatheItem> Ball(float radius, const Vec3& centre, const std::string& name) {
  auto item = std::make_unique<LatheItem>();
  item->SetName(name);
  item->GetMesh()->SetResolution(24);
  std::vector<Vec3> points;
  constexpr int kPoints = 24;
  for (int i = 0; i < kPoints; ++i) {
    const float t = std::numbers::pi_v<float> * (static_cast<float>(i) / (kPoints - 1) - 0.5f);
    points.push_back({radius * std::cos(t), radius * std::sin(t), 0});
  }
  points.front() = {0, -radius, 0};
  points.back() = {0, radius, 0};
  Curve profile;
  profile.SetPoints(points);
  EditCurve::SetStrokeSmoothing(false);
  item->AddCurve(EditCurve(profile, {0, 0, 1}));
  EditCurve::SetStrokeSmoothing(true);
  item->Transform(platform::MatrixTranslation(centre.x, centre.y, centre.z), nullptr);
  return item;
}

// A 32-bit memory texture filled with one texel value.
inline platform::RefPtr<platform::MemoryTexture> FilledTexture(int width, int height, uint32_t texel,
                                                               platform::Format format = platform::Format::A8R8G8B8) {
  auto texture = platform::RefPtr<platform::MemoryTexture>::Adopt(new platform::MemoryTexture);
  texture->Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, format, platform::Pool::Managed);
  platform::LockedRect locked;
  texture->LockRect(0, &locked, nullptr, 0);
  if (format == platform::Format::A8R8G8B8) {
    auto* bits = static_cast<uint32_t*>(locked.bits);
    std::fill(bits, bits + static_cast<size_t>(width) * static_cast<size_t>(height), texel);
  }
  texture->UnlockRect(0);
  return texture;
}
