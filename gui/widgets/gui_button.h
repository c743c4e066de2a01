// Clickable skin cells: the button base with its pressed look, and the button that acts on release.
#pragma once

#include <string>

#include "draw/gui_skin.h"
#include "render/elements/gui_element.h"

// A widget with a pressed flag.
class GUIButtonBase : public GUIWidget {
 public:
  using GUIWidget::GUIWidget;
  bool IsPressed() const { return pressed_; }

 protected:
  bool pressed_ = false;
};

// Shows its face cell, pressed while the left button is held on it, and clicks when the button is let go
// over it.
class GUIButton : public GUIButtonBase {
 public:
  // The rectangle is the position with the cell size.
  GUIButton(GUIElement* parent, platform::Point position, SkinCell face, SkinCellSize size, std::string name = {});

  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return "GUIButton"; }
  virtual void OnClick() {}

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;
  // The face cell, with the pressed overlay while pressed.
  void DrawFace(platform::Device& device) const;
  // A skin frame `margin` pixels around the rectangle (a highlight).
  void DrawHighlight(platform::Device& device, SkinCell cell, float margin) const;

  SkinCell face_;
  SkinCellSize cellSize_;
};

// A skin frame over a screen rectangle grown by `margin` on each side, cut from a cell of the given size.
void DrawSkinFrame(platform::Device& device, platform::Rect rect, SkinCell cell, float margin = 0,
                   SkinCellSize size = skin_cells::kFrameSize);
// The pressed or hovered look over a face: the 16-texel overlay, stretched as a frame over larger faces.
void DrawPressedOverlay(platform::Device& device, platform::Rect rect);
