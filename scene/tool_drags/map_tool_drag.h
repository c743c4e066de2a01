// Mouse drags and the wheel in a texture-map view turned into command lines by the effective tool.
#pragma once

#include <cstdint>

#include "render/views/texture_view.h"

// The state of one map view's drag: painting, the dropper, selection by texture coordinates, pan and zoom,
// each a script block of command lines, as in the 3D views.
class MapToolDrag {
 public:
  void Start(TextureView& view);
  void Move(TextureView& view);
  void End(TextureView& view);
  // `notches` zooms by a quarter a notch about the mouse point.
  void Wheel(TextureView& view, float notches, platform::Point point);

  int32_t Tool() const { return tool_; }

 private:
  int32_t tool_ = 0;
  // The point of the whole map under the button while panning.
  TexturePoint panPoint_;
};

// A texture-map view that takes the tool drags: the scene's view factory makes these.
class MapToolDragView : public TextureView {
 public:
  using TextureView::TextureView;

  void OnDragStart() override { drag_.Start(*this); }
  void OnDragMove() override { drag_.Move(*this); }
  void OnDragEnd() override { drag_.End(*this); }
  void OnMouseWheel(float notches, platform::Point point) override { drag_.Wheel(*this, notches, point); }

 private:
  MapToolDrag drag_;
};
