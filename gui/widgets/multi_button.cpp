// The multi-button gesture and the geometry of its grid of choices.
#include "gui/widgets/multi_button.h"

#include <algorithm>

#include "core/redraw.h"
#include "gui/widgets/widget_support.h"

namespace {

// Keeps a span of `extent` pixels starting at `at` inside 0 .. limit; a larger span starts at 0.
int KeepInside(int at, int extent, int limit) { return std::max(0, std::min(at, limit - extent)); }

}  // namespace

// The grid starts closed with no hovered choice; open_ and hovered_ keep their member defaults.
MultiButton::MultiButton(InterfaceLayout& layout, GUIElement* parent, platform::Rect rect, Grid grid,
                         SkinCellSize choiceSize, int count, std::string name)
    : GUIButtonBase(std::move(name), parent, rect),
      layout_(layout),
      grid_(grid),
      count_(count),
      choiceSize_(choiceSize) {}

void MultiButton::Render(platform::Device& device) {
  if (IsHidden()) return;
  // The face shows whichever choice the subclass reports as current, not the hovered one.
  DrawFace(device, GetCurrent());
}

// The grid is placed GetListOffset() (8, 8 by default) from the button's top-left, then clamped.
// Example: a button at x 700 with a 4-column grid of 32-pixel cells in an 800-wide client gives
// min(708, 800 - 128) = 672; a grid wider than the client gives a negative value, raised to 0.
platform::Point MultiButton::GetListPos() const {
  const platform::Rect r = GetRect();
  const platform::Point offset = GetListOffset();
  const Grid grid = GetGrid();
  const SkinCellSize cell = GetChoiceSize();
  const platform::Size client = widgets::ClientSize();
  return {KeepInside(r.left + offset.x, grid.columns * cell.width, client.width),
          KeepInside(r.top + offset.y, grid.rows * cell.height, client.height)};
}

int MultiButton::ChoiceAt(platform::Point point) const {
  const platform::Point at = GetListPos();
  // The `<=` gives the grid's left and top edge pixels to no choice.
  if (point.x <= at.x || point.y <= at.y) return kNone;
  const SkinCellSize cell = GetChoiceSize();
  const Grid grid = GetGrid();
  // Integer division picks the cell. Points beyond the right or bottom edge give a column or row
  // past the grid, rejected below.
  const int column = (point.x - at.x) / cell.width, row = (point.y - at.y) / cell.height;
  const int choice = column + row * grid.columns;
  // Spare cells in a partly filled last row are no choice: with 3 columns and 7 choices, column 1
  // of row 2 is 7, not below 7, so kNone.
  if (column >= grid.columns || row >= grid.rows || choice >= GetCount()) return kNone;
  return choice;
}

void MultiButton::ChooseAtPointer() {
  // A choice in the grid wins. Otherwise a release still over the button runs its own action; a
  // release anywhere else picks nothing.
  if (const int choice = ChoiceAt(Last()); choice != kNone)
    Choose(choice);
  else if (HitTestVisible(Last()))
    ChooseOnButton();
}

platform::Rect MultiButton::PopupRect() const {
  // A closed grid reports an empty rect, so nothing is drawn or hit-tested for it.
  if (!open_) return {};
  const platform::Point at = GetListPos();
  const SkinCellSize cell = GetChoiceSize();
  const Grid grid = GetGrid();
  // Uses the same clamped position and size as DrawPopup, so the reported area matches what is
  // drawn.
  return {at.x, at.y, at.x + grid.columns * cell.width, at.y + grid.rows * cell.height};
}

void MultiButton::DrawPopup(platform::Device& device) {
  if (!open_) return;
  const platform::Point at = GetListPos();
  const SkinCellSize cell = GetChoiceSize();
  const Grid grid = GetGrid();
  for (int row = 0; row < grid.rows; ++row)
    for (int column = 0; column < grid.columns; ++column)
      if (const int choice = column + row * grid.columns; choice < GetCount())
        DrawChoice(device, choice, {at.x + column * cell.width, at.y + row * cell.height});
}

void MultiButton::OnLeftStart() {
  pressed_ = true;
  widgets::Redraw(redraw::kPanels, "ButtonDragStart");
  hovered_ = kNone;
  // While registered as the layout's active pop-up, the open grid is drawn last, over the other
  // widgets.
  layout_.SetActivePopup(this);
  widgets::Redraw(redraw::kPanels, "l_start");
  // Unless the subclass opens on press, the grid stays closed until the first drag step.
  if (OpensOnPress()) open_ = true;
}

void MultiButton::OnLeftDrag() {
  // Each drag step opens the grid and recomputes the hovered choice from the latest pointer point.
  open_ = true;
  hovered_ = ChoiceAt(Last());
  widgets::Redraw(redraw::kPanels, "l_drag");
}

void MultiButton::OnLeftEnd() {
  // The pop-up is cleared and the choice made before open_ is reset. ChoiceAt does not depend on
  // open_, so the choice still resolves.
  layout_.SetActivePopup(nullptr);
  ChooseAtPointer();
  open_ = false;
  pressed_ = false;
  widgets::Redraw(redraw::kScene | redraw::kPanels, "l_end");
}

MultiGUIButton::MultiGUIButton(InterfaceLayout& layout, GUIElement* parent, platform::Rect rect, Grid grid,
                               SkinCellSize choiceSize, int count, SkinCell overlay, std::string name)
    : MultiButton(layout, parent, rect, grid, choiceSize, count, std::move(name)), overlay_(overlay) {}

// The button's own local size, so the face cell covers the whole button.
SkinCellSize MultiGUIButton::FaceSize() const {
  const platform::Rect r = LocalRect();
  return {r.right - r.left, r.bottom - r.top};
}
