// The scene of an empty document as the 3D views see it: nothing to draw, no overlay, no markers, nothing
// selected.
#pragma once

#include <optional>
#include <string_view>

#include "render/view_scene.h"

namespace test_support {

class EmptyViewScene : public ViewScene {
 public:
  void DrawObjects(platform::Device&, int, bool) override {}
  bool BackgroundOverlay() const override { return false; }
  std::optional<Vec3> NamedObjectCentre(std::string_view) const override { return std::nullopt; }
  const GeometryBuffer* SelectedSurface() const override { return nullptr; }
};

}  // namespace test_support
