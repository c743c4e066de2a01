// The scene of an empty document as the views see it: nothing to draw, no overlay, no markers, nothing selected,
// and the texture table it is given.
#pragma once

#include <optional>
#include <string_view>

#include "render/views/view_scene.h"

namespace test_support {

class EmptyViewScene : public ViewScene {
 public:
  explicit EmptyViewScene(TextureNames& textures) : textures_(textures) {}

  void DrawObjects(platform::Device&, int, bool) override {}
  bool BackgroundOverlay() const override { return false; }
  std::optional<Vec3> NamedObjectCentre(std::string_view) const override { return std::nullopt; }
  const GeometryBuffer* SelectedSurface() const override { return nullptr; }
  TextureNames& Textures() override { return textures_; }

 private:
  TextureNames& textures_;
};

}  // namespace test_support
