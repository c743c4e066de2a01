// The layer grid: drawing the layer states and the show, hide and move-to-layer clicks.
#include "gui/widgets/layer_grid.h"

#include <cmath>

#include "core/redraw.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"

// One cell for each layer.
static_assert(LayerGrid::kColumns * LayerGrid::kRows == int(kLayerCount));

namespace {

// Fill for a cell whose layer is shown; a hidden layer's cell gets the darker kHiddenCell fill
// instead.
constexpr platform::Color kShownCell = 0x66FFFFFF;
constexpr platform::Color kHiddenCell = 0x88000000;
constexpr platform::Color kWhite = 0xFFFFFFFF;
constexpr platform::Color kUsedBar = 0xF0FFFFFF;

}  // namespace

// The screen rect is turned into a top-left position and a size; the button gets no skin cell of
// its own.
LayerGrid::LayerGrid(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : GUIButton(parent, {rect.left, rect.top}, {}, {rect.right - rect.left, rect.bottom - rect.top}),
      context_(context) {}

// The inset is taken off both sides before the width is split into columns, e.g. a 200-pixel-wide
// grid gives (200 - 8) / 8 = 24 pixels per cell.
float LayerGrid::CellWidth() const {
  const platform::Rect r = GetRect();
  return float(r.right - r.left - 2 * kInset) / kColumns;
}

float LayerGrid::CellHeight() const {
  const platform::Rect r = GetRect();
  return float(r.bottom - r.top - 2 * kInset) / kRows;
}

std::optional<int> LayerGrid::LayerAt(platform::Point point) const {
  if (!HitTest(point)) return std::nullopt;
  const platform::Rect r = GetRect();
  const float x = float(point.x - (r.left + kInset)), y = float(point.y - (r.top + kInset));
  // Coordinates are relative to the inner corner, so negative values lie in the left or top
  // margin; they must be rejected here because int() truncates toward zero and would map -0.5 to
  // column 0.
  if (x < 0 || y < 0) return std::nullopt;
  // A point in the right or bottom margin yields column kColumns or row kRows, which the next
  // check rejects.
  const int column = int(x / CellWidth()), row = int(y / CellHeight());
  if (column >= kColumns || row >= kRows) return std::nullopt;
  // Layers run row by row: column 2 of row 1 is 2 + 8 * 1 = 10.
  return column + kColumns * row;
}

bool LayerGrid::GetToolTip(platform::Point point, std::string& text) const {
  if (IsHidden()) return false;
  const std::optional<int> layer = LayerAt(point);
  if (!layer) return false;
  // The tip counts from 1, so layer 0 reads "1".
  text = widgets::Number(*layer + 1);
  return true;
}

void LayerGrid::Render(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  const float left = float(r.left + kInset), top = float(r.top + kInset);
  const float w = CellWidth(), h = CellHeight();
  // The frame encloses the inner area only, the same area the cells divide.
  g_guiSkin.DrawBorderFrame(device, left, top, float(r.right - r.left - 2 * kInset),
                            float(r.bottom - r.top - 2 * kInset), skin_cells::kBorderFrame, skin_cells::kBorderSize,
                            kInset);
  const SceneItems& items = context_.Items();
  // Computed once per frame, not once per cell.
  const std::array<uint8_t, kLayerCount> used = items.MarkUsedLayers();
  const EditItem* selected = items.GetSelected();
  for (int layer = 0; layer < kColumns * kRows; ++layer) {
    const float x = left + float(layer % kColumns) * w, y = top + float(layer / kColumns) * h;
    // A set flag for the layer means it is shown, the same test OnClick uses to choose between
    // hide and show.
    const platform::Color cell = items.TestFlag(uint32_t(layer)) ? kShownCell : kHiddenCell;
    // The one-pixel offset leaves a gap line between neighbouring cells.
    g_guiSkin.FillRectBlended(device, x + 1, y + 1, w - 1, h - 1, cell, cell);
    // A two-pixel vertical white bar down the middle marks the cell of the selected object's
    // layer.
    if (selected && int(LayerOf(selected->GetLayer())) == layer)
      g_guiSkin.FillRectBlended(device, x + 0.5f * w - 0.5f, y, 2, h, kWhite, kWhite);
    // A horizontal bar across the middle marks each layer that holds at least one object.
    if (used[size_t(layer)]) g_guiSkin.FillRectBlended(device, x + 1, y + 0.5f * h - 1, w - 1, 2, kUsedBar, kUsedBar);
  }
}

void LayerGrid::OnClick() {
  const std::optional<int> layer = LayerAt(Last());
  if (!layer) return;
  const bool shown = context_.Items().TestFlag(uint32_t(*layer));
  // Toggles the layer: a shown one gets HideLayer, a hidden one ShowLayer. The number sent is
  // 0-based, unlike the tool tip.
  widgets::Send((shown ? "!Scene:HideLayer:" : "!Scene:ShowLayer:") + widgets::Number(*layer));
}

void LayerGrid::OnRightEnd() {
  const std::optional<int> layer = LayerAt(Last());
  // Without a selection there is nothing to move, so neither the command nor the redraw happens.
  if (!layer || !context_.Items().HasSelection()) return;
  widgets::Send("!?SelectedObject:SetLayer:" + widgets::Number(*layer));
  // Both the scene and the panels redraw, since the grid's selected-layer mark moves as well.
  widgets::Redraw(redraw::kScene | redraw::kPanels, "Layer");
}
