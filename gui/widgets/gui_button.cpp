// The button gesture: pressed while held on the button, a click when let go over it.
#include "gui/widgets/gui_button.h"

#include "core/redraw.h"
#include "gui/widgets/widget_support.h"

GUIButton::GUIButton(GUIElement* parent, platform::Point position, SkinCell face, SkinCellSize size, std::string name)
    : GUIButtonBase(std::move(name), parent,
                    {position.x, position.y, position.x + size.width, position.y + size.height}),
      face_(face),
      cellSize_(size) {}

void DrawSkinFrame(platform::Device& device, platform::Rect rect, SkinCell cell, float margin) {
  g_guiSkin.DrawFrame(device, float(rect.left) - margin, float(rect.top) - margin,
                      float(rect.right - rect.left) + 2 * margin, float(rect.bottom - rect.top) + 2 * margin, cell,
                      skin_cells::kFrameSize, 0);
}

void GUIButton::Render(platform::Device& device) {
  if (IsHidden()) return;
  DrawFace(device);
  DrawChildren(device);
}

void GUIButton::DrawFace(platform::Device& device) const {
  const platform::Rect r = GetRect();
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), face_, cellSize_);
  if (!pressed_) return;
  // Small faces have the overlay at their own size; larger ones stretch the 32-texel overlay as a frame.
  if (cellSize_.width <= skin_cells::kBorderSize.width)
    g_guiSkin.DrawCell(device, float(r.left), float(r.top), skin_cells::kPressedOverlay, cellSize_);
  else
    DrawSkinFrame(device, r, skin_cells::kPressedOverlay);
}

void GUIButton::DrawHighlight(platform::Device& device, SkinCell cell, float margin) const {
  DrawSkinFrame(device, GetRect(), cell, margin);
}

void GUIButton::OnLeftStart() {
  pressed_ = true;
  widgets::Redraw(redraw::kPanels, "ButtonDragStart");
}

void GUIButton::OnLeftDrag() {
  pressed_ = HitTestVisible(Last());
  widgets::Redraw(redraw::kPanels, "ButtonDragUpdate");
}

void GUIButton::OnLeftEnd() {
  pressed_ = false;
  if (HitTestVisible(Last())) OnClick();
  widgets::Redraw(redraw::kPanels, "ButtonDragFinish");
}
