// The button gesture: pressed while held on the button, a click when let go over it.
#include "gui/widgets/gui_button.h"

#include "core/redraw.h"
#include "gui/widgets/widget_support.h"

// The rectangle is the cell size placed at the position.
GUIButton::GUIButton(GUIElement* parent, platform::Point position, SkinCell face, SkinCellSize size, std::string name)
    : GUIButtonBase(std::move(name), parent,
                    {position.x, position.y, position.x + size.width, position.y + size.height}),
      face_(face),
      cellSize_(size) {}

void DrawSkinFrame(platform::Device& device, platform::Rect rect, SkinCell cell, float margin, SkinCellSize size) {
  // The rectangle grows by `margin` on each side: left 10 and width 20 with margin 2 become left 8
  // and width 24.
  g_guiSkin.DrawFrame(device, float(rect.left) - margin, float(rect.top) - margin,
                      float(rect.right - rect.left) + 2 * margin, float(rect.bottom - rect.top) + 2 * margin, cell,
                      size, 0);
}

void DrawPressedOverlay(platform::Device& device, platform::Rect rect) {
  const SkinCellSize small = skin_cells::kBorderSize;
  // A face no larger than the border cell in both directions gets the overlay as one cell;
  // anything larger gets it stretched as a frame.
  if (rect.right - rect.left <= small.width && rect.bottom - rect.top <= small.height)
    g_guiSkin.DrawCell(device, float(rect.left), float(rect.top), skin_cells::kPressedOverlay, small);
  else
    DrawSkinFrame(device, rect, skin_cells::kPressedOverlay, 0, small);
}

void GUIButton::Render(platform::Device& device) {
  if (IsHidden()) return;
  DrawFace(device);
  DrawChildren(device);
}

void GUIButton::DrawFace(platform::Device& device) const {
  const platform::Rect r = GetRect();
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), face_, cellSize_);
  // The overlay is drawn after the face, so it lies on top.
  if (pressed_) DrawPressedOverlay(device, r);
}

void GUIButton::DrawHighlight(platform::Device& device, SkinCell cell, float margin) const {
  DrawSkinFrame(device, GetRect(), cell, margin);
}

void GUIButton::OnLeftStart() {
  pressed_ = true;
  widgets::Redraw(redraw::kPanels, "ButtonDragStart");
}

void GUIButton::OnLeftDrag() {
  // The pressed state follows the pointer, so dragging off the button releases the pressed look,
  // and dragging back restores it.
  pressed_ = HitTestVisible(Last());
  widgets::Redraw(redraw::kPanels, "ButtonDragUpdate");
}

void GUIButton::OnLeftEnd() {
  // The pressed state is cleared before `OnClick` runs. A click happens only when the button is
  // released over the visible button.
  pressed_ = false;
  if (HitTestVisible(Last())) OnClick();
  widgets::Redraw(redraw::kPanels, "ButtonDragFinish");
}
