// The view-layout button: layout icons, the current layout framed, and the single-view toggle.
#include "gui/widgets/view_layout_button.h"

#include "core/view_types.h"
#include "gui/widgets/widget_support.h"
#include "render/views/view.h"

namespace {

constexpr SkinCellSize kIconSize = skin_cells::kLayoutIconSize;
constexpr SkinCellSize kChoiceSize{20, 20};
constexpr SkinCell kFaceOverlay = skin_cells::kLayoutOverlay;
constexpr SkinCell kPressedOverlay = skin_cells::kLayoutPressed;
constexpr int kIconRow = skin_cells::kLayoutIconRow;
constexpr float kFrameMargin = 2;

}  // namespace

// A 3 by 2 grid of 20-pixel cells, one per layout, with the icon-sized button at the view's
// top-left.
ViewLayoutButton::ViewLayoutButton(InterfaceLayout& layout, View& view)
    : MultiGUIButton(layout, &view, {0, 0, kIconSize.width, kIconSize.height}, {3, 2}, kChoiceSize, kLayouts,
                     kFaceOverlay),
      view_(view) {}

int ViewLayoutButton::GetCurrent() const { return layout_.Layout(); }

void ViewLayoutButton::DrawFace(platform::Device& device, int current) {
  const platform::Rect r = GetRect();
  // A current value outside 0 to 5 draws icon 0.
  const SkinCell icon{(current >= 0 && current < kLayouts) ? current : 0, kIconRow};
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), icon, kIconSize);
  // Drawn in layers: icon, then overlay, then the pressed overlay while held.
  g_guiSkin.DrawCell(device, float(r.left), float(r.top), overlay_, kIconSize);
  if (pressed_) g_guiSkin.DrawCell(device, float(r.left), float(r.top), kPressedOverlay, kIconSize);
}

void ViewLayoutButton::DrawChoice(platform::Device& device, int choice, platform::Point at) {
  // The 16-pixel icon centred in its 20-pixel cell.
  const float x = float(at.x + 2), y = float(at.y + 2);
  g_guiSkin.DrawCell(device, x, y, {choice, kIconRow}, kIconSize);
  if (choice == hovered_) g_guiSkin.DrawCell(device, x, y, kPressedOverlay, kIconSize);
  // The framed cell marks the layout now shown, and the hover overlay the cell under the pointer.
  if (choice == GetCurrent())
    DrawSkinFrame(device, {int(x), int(y), int(x) + kIconSize.width, int(y) + kIconSize.height},
                  skin_cells::kEffectiveTool, kFrameMargin);
}

// Choosing 0 while already in layout 0 sends the remembered layout; any nonzero choice becomes the
// remembered one. From layout 3, choosing 0 sends 0 and choosing 0 again sends 3. The view's
// number is sent with it, so layout 0 shows this view.
void ViewLayoutButton::Choose(int choice) {
  int layout = choice;
  if (layout == 0 && layout_.Layout() == 0) layout = layout_.RememberedLayout();
  if (layout != 0) layout_.SetRememberedLayout(layout);
  widgets::Send("!GUIManager:SetViewLayout:" + widgets::Number(layout) + "," + widgets::Number(view_.Number()));
}
