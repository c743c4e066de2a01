// Two-dimensional value widgets: drag gesture, handle, the falloff profile and the colour grids.
#include "gui/widgets/value_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/command_text.h"
#include "core/redraw.h"
#include "draw/gui_skin.h"
#include "gui/widgets/hls_colour.h"
#include "gui/widgets/widget_support.h"
#include "platform/geometry/brush_falloff.h"

namespace {

using skin_cells::kHandleSize;
// The inner rectangle sits this many pixels inside the widget. It is shared by the border frame,
// the handle position and the pointer-to-value mapping, so all three stay aligned.
constexpr int kInset = 4;
constexpr uint32_t kOpaque = 0xFF;
// There are 49 samples across the width, which gives 48 segments, and e runs from 0 to 1 in steps
// of 1/48.
constexpr int kProfilePoints = 49;
// A 16 by 16 grid needs 17 by 17 = 289 vertices, well within the 16-bit index range the strip
// uses.
constexpr int kGridCells = 16;
// Below this a colour has no hue (saturation) or no saturation (luminance at either end) to show.
constexpr float kLow = 0.01f, kHigh = 0.99f;

// A non-finite input, including +infinity, returns the low bound instead of being clamped. For
// example, NaN gives 0 when low is 0.
float Clamped(float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : low; }

}  // namespace

ValueArea::ValueArea(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName)
    : GUIWidget({}, parent, rect), context_(context), typeName_(std::move(typeName)) {}

// This rectangle is 4 pixels smaller on every side than GetRect; the base DrawBody frames it.
platform::Rect ValueArea::Inner() const {
  const platform::Rect r = GetRect();
  return {r.left + kInset, r.top + kInset, r.right - kInset, r.bottom - kInset};
}

void ValueArea::Render(platform::Device& device) {
  if (IsHidden()) return;
  DrawBody(device);
  DrawHandle(device, GetValue());
}

void ValueArea::DrawBody(platform::Device& device) {
  const platform::Rect in = Inner();
  g_guiSkin.DrawBorderFrame(device, float(in.left), float(in.top), float(in.right - in.left), float(in.bottom - in.top),
                            skin_cells::kBorderFrame, skin_cells::kBorderSize, kInset);
}

// Each axis is normalised to 0..1 and clamped, and an axis whose min equals its max gives 0. The
// handle cell is then centred on the point: with lo 0, hi 1, a value of 0.25 and an inner span
// from 10 to 110, x is 35.
void ValueArea::DrawHandle(platform::Device& device, Value value) {
  const platform::Rect in = Inner();
  const Value lo = GetMin(), hi = GetMax();
  const float tx = hi.x != lo.x ? Clamped((value.x - lo.x) / (hi.x - lo.x), 0, 1) : 0;
  const float ty = hi.y != lo.y ? Clamped((value.y - lo.y) / (hi.y - lo.y), 0, 1) : 0;
  const float x = float(in.left) + tx * float(in.right - in.left);
  const float y = float(in.top) + ty * float(in.bottom - in.top);
  g_guiSkin.DrawCell(device, x - kHandleSize.width / 2.0f, y - kHandleSize.height / 2.0f, skin_cells::kAreaHandle,
                     kHandleSize);
}

// This is the inverse of the handle mapping without the clamp, so a pointer outside the inner
// rectangle gives a value outside min..max; SetValue in each subclass clamps it. The width and
// height are floored at 1 to avoid dividing by zero.
ValueArea::Value ValueArea::ValueAt(platform::Point point) const {
  const platform::Rect in = Inner();
  const Value lo = GetMin(), hi = GetMax();
  const float w = float(std::max(1, in.right - in.left)), h = float(std::max(1, in.bottom - in.top));
  return {lo.x + (hi.x - lo.x) * float(point.x - in.left) / w, lo.y + (hi.y - lo.y) * float(point.y - in.top) / h};
}

// OnPress runs before dragging_ is set, so a ColourArea still reads the live colour while it
// records the scratch colour and hue.
void ValueArea::OnLeftStart() {
  OnPress();
  dragging_ = true;
  widgets::Redraw(redraw::kPanels, "AreaStart");
}

void ValueArea::OnLeftDrag() { SetValue(ValueAt(Last())); }

// Commit gets the final point while dragging_ is still true. Clearing the flag afterwards sends
// ColourArea::GetValue back to reading the active colour.
void ValueArea::OnLeftEnd() {
  Commit(ValueAt(Last()));
  dragging_ = false;
  widgets::Redraw(redraw::kPanels, "AreaEnd");
}

BrushShapeControl::BrushShapeControl(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : ValueArea(context, parent, rect, "Brush Shape Control") {}

// Softness alone is the value; y is always 0, so the handle rides along the top edge of the inner
// rectangle.
ValueArea::Value BrushShapeControl::GetValue() const { return {context_.Painting().CurrentBrushRecord().softness, 0}; }

// The strength and size are resent unchanged from the current record, the softness is replaced by
// the clamped x, and the vertical position is ignored.
void BrushShapeControl::SetValue(Value value) {
  PaintControls& painting = context_.Painting();
  const PaintControls::BrushRecord brush = painting.CurrentBrushRecord();
  widgets::Send("!PaintBox:Set" + painting.BrushName() +
                "Brush:" + Vec3ToString({brush.strength, brush.size, Clamped(value.x, 0, 1)}, kCommandDigits));
}

// The inner rectangle is filled black, then a strip of bars is drawn in white. Each sample adds a
// bottom vertex and a top vertex, where the height is the falloff times 80% of the height plus 1
// pixel. Because of that extra pixel, a zero falloff still shows a line. e maps to a falloff
// argument from -1 to 1: sample 24 has e = 0.5, lies at the centre and uses argument 0.
void BrushShapeControl::DrawBody(platform::Device& device) {
  ValueArea::DrawBody(device);
  const platform::Rect in = Inner();
  const float w = float(in.right - in.left), h = float(in.bottom - in.top);
  g_guiSkin.FillRect(device, float(in.left), float(in.top), w, h, 0xFF000000);
  const float softness = GetValue().x, centre = float(in.left) + w / 2, bottom = float(in.bottom);
  std::vector<SkinVertex> strip;
  for (int i = 0; i < kProfilePoints; ++i) {
    const float e = float(i) / float(kProfilePoints - 1);
    const float x = centre + (e - 0.5f) * w;
    const float top = bottom - (BrushFalloff(1.0f, softness, 2 * e - 1) * 0.8f * h + 1);
    strip.push_back(GUISkin::Vertex(x, bottom, 0xFFFFFFFF));
    strip.push_back(GUISkin::Vertex(x, top, 0xFFFFFFFF));
  }
  g_guiSkin.FillStrip(device, strip);
}

ColourArea::ColourArea(InterfaceContext& context, GUIElement* parent, platform::Rect rect, Kind kind,
                       ColourAreaMemory& memory)
    : ValueArea(context, parent, rect, kind == Kind::HueSaturation ? "Hue/Saturation" : "Luminance/Saturation"),
      kind_(kind),
      memory_(memory) {}

// During a drag the pointer's clamped position is returned instead of the colour, so the handle
// follows the pointer even where the colour does not carry the value back. When luminance is
// within 0.01 of either end, y comes from memory. When saturation is under 0.01, hue comes from
// memory. Otherwise y is 1 - saturation, so full saturation is at the top.
ValueArea::Value ColourArea::GetValue() const {
  if (dragging_) return dragged_;
  PaintControls& painting = context_.Painting();
  const Hls hls = RGBToHLS(UnpackRgb(painting.TypedColour(painting.ActiveColourType())));
  const bool noSaturation = hls.luminance < kLow || hls.luminance > kHigh;
  if (kind_ == Kind::LuminanceSaturation) return {hls.luminance, noSaturation ? memory_.y : 1 - hls.saturation};
  return {hls.saturation < kLow ? memory_.hue : hls.hue, noSaturation ? memory_.y : 1 - hls.saturation};
}

// The colour is built from the scratch colour saved at press, not from the active colour. The
// luminance area takes its hue from memory, and y is inverted into saturation: y 0.25 gives
// saturation 0.75.
void ColourArea::SetValue(Value value) {
  const float x = Clamped(value.x, 0, 1), y = Clamped(value.y, 0, 1);
  Hls hls = RGBToHLS(UnpackRgb(context_.Painting().ScratchColour()));
  if (kind_ == Kind::LuminanceSaturation) {
    hls.hue = memory_.hue;
    hls.luminance = x;
  } else {
    hls.hue = x;
  }
  hls.saturation = 1 - y;
  widgets::Send("!PaintBox:SetActiveColour:" + UIntToString(PackRgb(HLSToRGB(hls), kOpaque)));
}

// The active colour becomes the scratch colour with alpha forced to 0xFF, and SetValue builds
// every colour of the coming drag from it.
void ColourArea::OnPress() {
  PaintControls& painting = context_.Painting();
  const uint32_t active = painting.TypedColour(painting.ActiveColourType());
  widgets::Send("!PaintBox:SetScratchColour:" + UIntToString(active | 0xFF000000u));
  // A colour with a hue gives it to both areas, so the first drag keeps it.
  if (const Hls hls = RGBToHLS(UnpackRgb(active)); hls.saturation >= kLow) memory_.hue = hls.hue;
}

// The memory object is shared by reference between the two areas. The hue is stored only from the
// hue area, while y is stored from both, so each area shows the other's last vertical position.
void ColourArea::OnLeftDrag() {
  const Value at = ValueAt(Last());
  dragged_ = {Clamped(at.x, 0, 1), Clamped(at.y, 0, 1)};
  if (kind_ == Kind::HueSaturation) memory_.hue = dragged_.x;
  memory_.y = dragged_.y;
  SetValue(dragged_);
}

// The grid covers the whole widget rectangle, not just Inner, and is drawn over the base frame.
// Row j = 0 lies at the bottom, so v (saturation) rises upward. The hue area varies hue along x at
// luminance 0.5; the other area varies luminance along x at the active colour's hue.
void ColourArea::DrawBody(platform::Device& device) {
  ValueArea::DrawBody(device);
  const platform::Rect r = GetRect();
  const float w = float(r.right - r.left), h = float(r.bottom - r.top);
  PaintControls& painting = context_.Painting();
  const float activeHue = RGBToHLS(UnpackRgb(painting.TypedColour(painting.ActiveColourType()))).hue;
  std::vector<SkinVertex> vertices;
  for (int j = 0; j <= kGridCells; ++j) {
    for (int i = 0; i <= kGridCells; ++i) {
      const float u = float(i) / kGridCells, v = float(j) / kGridCells;
      const Hls hls = kind_ == Kind::HueSaturation ? Hls{u, 0.5f, v} : Hls{activeHue, u, v};
      vertices.push_back(
          GUISkin::Vertex(float(r.left) + u * w, float(r.top) + (1 - v) * h, PackRgb(HLSToRGB(hls), kOpaque)));
    }
  }
  // One strip row by row, joined by repeated vertices.
  std::vector<uint16_t> indices;
  constexpr int kRow = kGridCells + 1;
  // Rows are joined by degenerate triangles: the last vertex of each row is repeated and so is the
  // first vertex of the next row. For example, row 0 ends with 33, 33 and row 1 starts with 17,
  // 17. That gives 16 × 34 + 15 × 2 = 574 indices in all.
  for (int j = 0; j < kGridCells; ++j) {
    if (j > 0) indices.push_back(uint16_t(j * kRow));
    for (int i = 0; i <= kGridCells; ++i) {
      indices.push_back(uint16_t(j * kRow + i));
      indices.push_back(uint16_t((j + 1) * kRow + i));
    }
    if (j + 1 < kGridCells) indices.push_back(uint16_t((j + 1) * kRow + kGridCells));
  }
  g_guiSkin.FillStrip(device, vertices, indices);
}
