// Sliders: the drag and typed-value gestures, their bodies and the command each kind sends.
#include "gui/widgets/value_slider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/command_text.h"
#include "core/redraw.h"
#include "core/render_flags.h"
#include "core/small_dialogs.h"
#include "draw/gui_skin.h"
#include "draw/text_painter.h"
#include "gui/widgets/hls_colour.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/surface_object.h"

namespace {

// This inset is shared by the frame, the colour and alpha fills and the number box's right edge.
constexpr int kBodyInset = 4;
// The number box is 14 pixels tall and is centred vertically in the widget.
constexpr int kNumberBoxHeight = 14;
// Alpha, resolution and property commands send their number with three digits.
constexpr int kValueDigits = 3;
// This is the alpha byte, at shift 24, in the packed colour layout that kChannelShift describes.
constexpr uint32_t kOpaque = 0xFF000000;
// The slider's square runs over the resolutions above the least.
constexpr float kResolutionSteps = float(SceneObject::kMaxResolution - SceneObject::kMinResolution);

struct Gradient {
  platform::Color from, to;
};
// The gradients are indexed by channel, 0 red through 3 alpha, each running from a dark shade to
// the full channel.
constexpr std::array<Gradient, 4> kChannelGradients = {{
    {0xFF440000, 0xFFFF0000},
    {0xFF004400, 0xFF00FF00},
    {0xFF000044, 0xFF0000FF},
    {0xFF444444, 0xFFFFFFFF},
}};
constexpr std::array<const char*, 4> kChannelNames = {"Red Slider", "Green Slider", "Blue Slider", "Alpha Slider"};
constexpr std::array<const char*, 4> kChannelCaptions = {"Red", "Green", "Blue", "Alpha"};
// The bit shift of each channel in the packed colour: red 16, green 8, blue 0, alpha 24.
constexpr std::array<int, 4> kChannelShift = {16, 8, 0, 24};

// The typed number as the dialog shows it: no trailing point.
std::string ShownText(float value) {
  std::string text = FloatToString(value, kCommandDigits);
  // Only a trailing point is dropped, so "12." becomes "12" while "12.5" is left as it is.
  if (text.ends_with('.')) text.pop_back();
  return text;
}

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The result is null when nothing is selected, and otherwise is whatever the selected item's
// GetMesh returns.
SurfaceObject* SelectedSurface(InterfaceContext& context) {
  EditItem* selected = context.Items().GetSelected();
  return selected ? selected->GetMesh() : nullptr;
}

}  // namespace

ValueSlider::ValueSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName,
                         float minimum, float maximum)
    : GUIWidget({}, parent, rect),
      context_(context),
      typeName_(std::move(typeName)),
      minimum_(minimum),
      maximum_(maximum) {}

void ValueSlider::Render(platform::Device& device) {
  if (IsHidden()) return;
  DrawBody(device);
  DrawHandle(device, GetValue());
}

// The frame is inset 4 pixels on every side; the number box is drawn only for sliders that give it
// a positive width.
void ValueSlider::DrawBody(platform::Device& device) {
  const platform::Rect r = GetRect();
  g_guiSkin.DrawBorderFrame(device, float(r.left + kBodyInset), float(r.top + kBodyInset),
                            float(r.right - r.left - 2 * kBodyInset), float(r.bottom - r.top - 2 * kBodyInset),
                            skin_cells::kBorderFrame, skin_cells::kBorderSize, kBodyInset);
  if (NumberBoxWidth() > 0) DrawNumberBox(device);
}

// The handle runs from the track's left edge + 2 to its right edge - 4, and the cell is drawn 4
// pixels to the left of x. With a track from 0 to 106, x runs from 2 to 102. A non-finite value
// counts as the minimum, and a zero span puts the handle at the left.
void ValueSlider::DrawHandle(platform::Device& device, float value) {
  const platform::Rect r = Track();
  const float span = GetMax() - GetMin();
  const float t = span != 0 ? std::clamp((Finite(value, GetMin()) - GetMin()) / span, 0.0f, 1.0f) : 0.0f;
  const float x = float(r.left) + 2 + t * float(r.right - r.left - 6);
  g_guiSkin.DrawCell(device, x - 4, float(r.top + 2), skin_cells::kSliderHandle, skin_cells::kHandleSize);
}

// The box is right-aligned inside the body inset and centred vertically: in a widget 24 pixels
// tall its top is at top + 5.
void ValueSlider::DrawNumberBox(platform::Device& device) const {
  const platform::Rect r = GetRect();
  const int width = NumberBoxWidth();
  g_guiSkin.DrawLabelAt(device, NumberText(), float(r.right - kBodyInset - width),
                        float(r.top + (r.bottom - r.top - kNumberBoxHeight) / 2), float(width),
                        float(kNumberBoxHeight));
}

// The width is the wider of the sample text and the current text, plus a label margin on each
// side, but never less than `least`.
int ValueSlider::BoxWidthFor(int least, std::string_view widest) const {
  const int text = std::max(g_textPainter.TextWidth(widest), g_textPainter.TextWidth(NumberText()));
  return std::max(least, text + 2 * GUISkin::kLabelMargin);
}

platform::Rect ValueSlider::Track() const {
  platform::Rect r = GetRect();
  // The handle stops a pixel short of the box, so it never covers a digit.
  if (const int box = NumberBoxWidth(); box > 0) r.right = std::max(r.left + 1, r.right - kBodyInset - box - 1);
  return r;
}

// The result is not clamped, so a pointer past either end gives a value outside the range, and
// each SetValue handles that its own way. The width floor of 1 avoids dividing by zero.
float ValueSlider::ValueAt(int x) const {
  const platform::Rect r = Track();
  const int width = std::max(1, r.right - r.left);
  return GetMin() + (GetMax() - GetMin()) * float(x - r.left) / float(width);
}

void ValueSlider::KeepActiveColour(bool opaque) const {
  PaintControls& painting = context_.Painting();
  // When not opaque, the active colour's own alpha is kept as it is.
  const uint32_t colour = painting.TypedColour(painting.ActiveColourType()) | (opaque ? kOpaque : 0u);
  widgets::Send("!PaintBox:SetScratchColour:" + UIntToString(colour));
}

// OnPress runs first, so a colour slider's scratch colour is in place before the first SetValue of
// the drag.
void ValueSlider::OnLeftStart() {
  OnPress();
  widgets::Redraw(redraw::kPanels, "SliderStart");
}

void ValueSlider::OnLeftDrag() { SetValue(ValueAt(Last().x)); }

// The double is clamped into float range before the cast, because converting an out-of-range
// double to float is undefined. For example, 1e300 becomes the largest float. A non-finite result
// from FromDisplay falls back to the minimum.
void ValueSlider::EnterValue(double shown) {
  const auto largest = double(std::numeric_limits<float>::max());
  SetValue(Finite(FromDisplay(float(std::clamp(shown, -largest, largest))), GetMin()));
}

// Every slider kind first sends the active colour, opaque, as the scratch colour. The dialog opens
// with the shown number as its text, and a cancelled entry changes nothing.
void ValueSlider::OnRightEnd() {
  KeepActiveColour(true);
  if (const std::optional<double> typed = EnterNumber(EntryCaption(), ShownText(ToDisplay(GetValue()))))
    EnterValue(*typed);
}

BrushSlider::BrushSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, Part part)
    : ValueSlider(context, parent, rect, part == Part::Strength ? "Paint Opacity" : "Brush Size", 0, 1), part_(part) {}

float BrushSlider::GetValue() const {
  const PaintControls::BrushRecord brush = context_.Painting().CurrentBrushRecord();
  // The stored strength and size are divided by their limits, giving 0..1 on the slider.
  return part_ == Part::Strength ? brush.strength / kBrushStrengthLimit : brush.size / kBrushSizeLimit;
}

// Only one part of the record is replaced; all three values are resent in the order strength,
// size, softness.
void BrushSlider::SetValue(float value) {
  PaintControls& painting = context_.Painting();
  PaintControls::BrushRecord brush = painting.CurrentBrushRecord();
  if (part_ == Part::Strength)
    brush.strength = value * kBrushStrengthLimit;
  else
    brush.size = value * kBrushSizeLimit;
  widgets::Send("!PaintBox:Set" + painting.BrushName() +
                "Brush:" + Vec3ToString({brush.strength, brush.size, brush.softness}, kCommandDigits));
}

float BrushSlider::ToDisplay(float value) const {
  // Strength is shown as a rounded percentage, so 0.456 gives floor(46.1) = 46; size is shown in
  // units of the size limit.
  return part_ == Part::Strength ? std::floor(value * 100 + 0.5f) : value * kBrushSizeLimit;
}

float BrushSlider::FromDisplay(float shown) const {
  // Strength is converted back from a percentage, so a typed 46 becomes 0.46.
  return part_ == Part::Strength ? shown * 0.01f : shown / kBrushSizeLimit;
}

std::string BrushSlider::NumberText() const {
  char text[32];
  if (part_ == Part::Strength)
    std::snprintf(text, sizeof text, "%d%%", int(ToDisplay(GetValue())));
  else
    std::snprintf(text, sizeof text, "%.2f", double(ToDisplay(GetValue())));
  return text;
}

// The box is at least 30 pixels wide and is widened to fit "100%" or "32.00".
int BrushSlider::NumberBoxWidth() const { return BoxWidthFor(30, part_ == Part::Strength ? "100%" : "32.00"); }

// The channel indexes four-entry tables, so it must be 0 to 3.
ColourSlider::ColourSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int channel)
    : ValueSlider(context, parent, rect, kChannelNames[size_t(channel)], 0, 1), channel_(channel) {}

float ColourSlider::GetValue() const {
  PaintControls& painting = context_.Painting();
  const uint32_t colour = painting.TypedColour(painting.ActiveColourType());
  // The channel's byte is read from the active colour: a byte of 0x80 gives 128/255, about 0.502.
  return float((colour >> kChannelShift[size_t(channel_)]) & 0xFF) / 255;
}

void ColourSlider::SetValue(float value) {
  const int shift = kChannelShift[size_t(channel_)];
  // The value is clamped and rounded to the nearest byte: 0.5 gives lround(127.5) = 128. A
  // non-finite value counts as 0.
  const auto byte = uint32_t(std::lround(std::clamp(Finite(value, 0), 0.0f, 1.0f) * 255));
  // The channel is replaced in the scratch colour, which was set at press, and the result is sent
  // as the active colour.
  const uint32_t colour = (context_.Painting().ScratchColour() & ~(0xFFu << shift)) | byte << shift;
  widgets::Send("!PaintBox:SetActiveColour:" + UIntToString(colour));
}

float ColourSlider::ToDisplay(float value) const { return std::floor(value * 255); }

std::string ColourSlider::EntryCaption() const { return kChannelCaptions[size_t(channel_)]; }

// The gradient fills the area inside the frame after the base body is drawn, so it covers the
// frame's interior.
void ColourSlider::DrawBody(platform::Device& device) {
  ValueSlider::DrawBody(device);
  const platform::Rect r = GetRect();
  const Gradient g = kChannelGradients[size_t(channel_)];
  g_guiSkin.FillRectGradient(device, float(r.left + kBodyInset), float(r.top + kBodyInset),
                             float(r.right - r.left - 2 * kBodyInset), float(r.bottom - r.top - 2 * kBodyInset), g.from,
                             g.to);
}

ObjectAlphaSlider::ObjectAlphaSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : ValueSlider(context, parent, rect, "Object Alpha", 0, 1) {}

float ObjectAlphaSlider::GetValue() const { return context_.Painting().SelectedObjectValue(); }

void ObjectAlphaSlider::SetValue(float value) {
  // A non-finite value is sent as 0; the value is otherwise sent unclamped.
  widgets::Send("!PaintBox:SetBaseAlpha:" + FloatToString(Finite(value, 0), kValueDigits));
}

void ObjectAlphaSlider::DrawBody(platform::Device& device) {
  ValueSlider::DrawBody(device);
  const platform::Rect r = GetRect();
  const float x = float(r.left + kBodyInset), y = float(r.top + kBodyInset);
  const float w = float(r.right - r.left - 2 * kBodyInset), h = float(r.bottom - r.top - 2 * kBodyInset);
  const EditItem* selected = context_.Items().GetSelected();
  // A transparent (fog) object shows the alpha as a ramp; an opaque one as black beside white.
  if (selected && (selected->GetTextureMapFlags() & RenderFlag::Fog)) {
    g_guiSkin.FillRectGradient(device, x, y, w, h, 0xFF000000, 0xFFFFFFFF);
  } else {
    g_guiSkin.FillRect(device, x, y, w / 2, h, 0xFF000000);
    g_guiSkin.FillRect(device, x + w / 2, y, w / 2, h, 0xFFFFFFFF);
  }
}

ResolutionSlider::ResolutionSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : ValueSlider(context, parent, rect, "Resolution", 0, 1) {}

float ResolutionSlider::GetValue() const {
  const EditItem* selected = context_.Items().GetSelected();
  return selected ? selected->GetResolutionSlider() : 0;
}

// Nothing is sent without a selection; the value is clamped to min..max before it is sent.
void ResolutionSlider::SetValue(float value) {
  if (!context_.Items().HasSelection()) return;
  const float clamped = std::clamp(Finite(value, GetMin()), GetMin(), GetMax());
  widgets::Send("!?SelectedObject:SetKelpaResolution:" + FloatToString(clamped, kValueDigits));
}

// The value is ignored: the box always shows the selected object's current face count, or 0
// without a selection.
float ResolutionSlider::ToDisplay(float) const {
  const EditItem* selected = context_.Items().GetSelected();
  return selected ? float(selected->GetFaceCount()) : 0;
}

// With a mesh, the object's own resolution and face count calibrate the inversion. Without one,
// the minimum resolution and a face count of 0 are used, so the count is treated as 2r^2.
float ResolutionSlider::FromDisplay(float shown) const {
  const SurfaceObject* surface = SelectedSurface(context_);
  const EditItem* selected = context_.Items().GetSelected();
  const int resolution = surface ? ResolutionOfFaceCount(shown, surface->GetResolution(), selected->GetFaceCount())
                                 : ResolutionOfFaceCount(shown, SceneObject::kMinResolution, 0);
  // The middle of the resolution's slider step, so that the value's three digits still land on it.
  const float value = std::sqrt(std::max(0.0f, (float(resolution) - 3.5f) / kResolutionSteps));
  return Finite(value, GetMin());
}

int ResolutionOfFaceCount(float faces, int resolution, int faceCount) {
  // An object has about 2r^2 faces less a number that grows with r (a lathe leaves out the faces at its
  // poles, a loft its seam); the object's own count at its own resolution gives that part, so its shown
  // count inverts exactly to its resolution, whatever kind of object it is.
  const double r = resolution;
  // A face count of about 2r^2 - less·r is solved for r as a quadratic. At resolution 10 with 180
  // faces, less is (200 - 180) / 10 = 2, so a typed 180 gives (2 + √1444) / 4 = 10.
  const double less = faceCount > 0 ? (2 * r * r - faceCount) / r : 0;
  // A negative or non-finite face count counts as 0.
  const double count = std::isfinite(faces) ? std::max(double(faces), 0.0) : 0;
  const double root = (less + std::sqrt(std::max(0.0, less * less + 8 * count))) / 4;
  // The root is rounded, then clamped to the resolution range.
  return int(std::clamp(std::round(root), double(SceneObject::kMinResolution), double(SceneObject::kMaxResolution)));
}

std::string ResolutionSlider::NumberText() const { return ShownText(ToDisplay(GetValue())); }

// Room for the six digits of the most faces a resolution gives.
int ResolutionSlider::NumberBoxWidth() const { return BoxWidthFor(33, "000000"); }

// The name and the range come from the property table, so the index must be inside it.
PropertySlider::PropertySlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int property)
    : ValueSlider(context, parent, rect, std::string(kObjectProperties[size_t(property)].name),
                  kObjectProperties[size_t(property)].minimum, kObjectProperties[size_t(property)].maximum),
      property_(property) {}

float PropertySlider::GetValue() const {
  SurfaceObject* surface = SelectedSurface(context_);
  return surface ? surface->GetProperty(property_) : 0;
}

// Nothing is sent without a selection. The command carries the property index, a comma, and the
// clamped value with three digits.
void PropertySlider::SetValue(float value) {
  if (!context_.Items().HasSelection()) return;
  const float clamped = std::clamp(Finite(value, GetMin()), GetMin(), GetMax());
  widgets::Send("!?SelectedObject:SetOPF:" + widgets::Number(property_) + "," + FloatToString(clamped, kValueDigits));
}
