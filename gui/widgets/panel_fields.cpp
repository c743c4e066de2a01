// Captions, the object-name field, colour swatches and the colour well.
#include "gui/widgets/panel_fields.h"

#include "core/command_text.h"
#include "core/small_dialogs.h"
#include "draw/text_painter.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "platform/host/dialogs.h"

namespace {

// ORed into a colour, it forces the top byte to 0xFF so the colour draws opaque.
constexpr platform::Color kOpaque = 0xFF000000;
// The gap between the field's rect and the well's frame, on every side.
constexpr float kWellInset = 4;
constexpr float kWellBorder = 4;

// The colour of whichever colour type is active in the paint controls.
uint32_t ActiveColour(InterfaceContext& context) {
  PaintControls& painting = context.Painting();
  return painting.TypedColour(painting.ActiveColourType());
}

}  // namespace

// `rect` arrives as x, y, width, height and is turned into edges: {10, 20, 60, 14} becomes {10,
// 20, 70, 34}.
GUILabel::GUILabel(GUIElement* parent, platform::Rect rect, std::string caption)
    : GUIElement({}, parent, {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom}),
      caption_(std::move(caption)) {}

int GUILabel::TextLeft() const { return LocalRect().left + GUISkin::kCaptionIndent; }

// The caption's end is its start plus the width the text painter measures for it.
int GUILabel::TextRight() const { return TextLeft() + g_textPainter.TextWidth(caption_); }

void GUILabel::MoveTextTo(int left) {
  const platform::Rect r = LocalRect();
  // The whole rect moves by the difference, keeping its width, so TextLeft() equals `left`
  // afterwards.
  const int shift = left - TextLeft();
  SetLocalRect({r.left + shift, r.top, r.right + shift, r.bottom});
}

void GUILabel::Render(platform::Device&) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  // The caption is drawn at the rect's top-left in screen coordinates; the device argument is not
  // used.
  g_guiSkin.DrawCaption(caption_, float(r.left), float(r.top));
}

// Edges become a position and size, and the button gets no skin cell; subclasses draw their own
// content.
PanelField::PanelField(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName)
    : GUIButton(parent, {rect.left, rect.top}, {}, {rect.right - rect.left, rect.bottom - rect.top}),
      context_(context),
      typeName_(std::move(typeName)) {}

ObjectNameField::ObjectNameField(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : PanelField(context, parent, rect, "Object Name") {}

void ObjectNameField::Render(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  const EditItem* selected = context_.Items().GetSelected();
  // With no selection, an empty label is drawn at the same place.
  g_guiSkin.DrawLabelAt(device, selected ? selected->GetName() : std::string(), float(r.left), float(r.top),
                        float(r.right - r.left), float(r.bottom - r.top));
}

void ObjectNameField::OnClick() {
  const EditItem* selected = context_.Items().GetSelected();
  if (!selected) return;
  CEditTextDlg dialog(kNameCaption);
  dialog.text = selected->GetName();
  // The dialog starts with the current name, and only an accepted dialog sends the rename; the
  // text follows the last colon unchanged.
  if (dialog.DoModal()) widgets::Send("!?SelectedObject:SetName:" + dialog.text);
}

ColourTypeSwatch::ColourTypeSwatch(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int colourType,
                                   std::string typeName)
    : PanelField(context, parent, rect, std::move(typeName)), colourType_(colourType) {}

void ColourTypeSwatch::Render(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  PaintControls& painting = context_.Painting();
  const bool active = painting.ActiveColourType() == colourType_;
  const float w = float(r.right - r.left), h = float(r.bottom - r.top);
  // A frame one pixel larger on each side sits behind the swatch, brighter when this type is the
  // active one.
  g_guiSkin.FillRectBlended(device, float(r.left) - 1, float(r.top) - 1, w + 2, h + 2, active ? 0xFFFFFFFF : kOpaque,
                            active ? 0xFF888888 : 0xFF444444);
  // The stored colour is drawn with its alpha forced to opaque.
  const platform::Color inside = painting.TypedColour(colourType_) | kOpaque;
  g_guiSkin.FillRect(device, float(r.left), float(r.top), w, h, inside);
}

// Sends the type's index; the swatch's outline changes on the next render, once the paint box
// reports the new active type.
void ColourTypeSwatch::OnClick() { widgets::Send("!PaintBox:SetActiveColourType:" + widgets::Number(colourType_)); }

ColourWell::ColourWell(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : PanelField(context, parent, rect, {}) {}

std::string ColourWell::GetTypeName() const {
  const int type = context_.Painting().ActiveColourType();
  // Out-of-range types, such as -1, are named "Null".
  return type >= 0 && size_t(type) < kColourTypeNames.size() ? std::string(kColourTypeNames[size_t(type)]) : "Null";
}

void ColourWell::Render(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  const float x = float(r.left) + kWellInset, y = float(r.top) + kWellInset;
  // The inset comes off both sides, so a 40 by 40 field draws a 32 by 32 well.
  const float w = float(r.right - r.left) - 2 * kWellInset, h = float(r.bottom - r.top) - 2 * kWellInset;
  g_guiSkin.DrawBorderFrame(device, x, y, w, h, skin_cells::kBorderFrame, skin_cells::kBorderSize, kWellBorder);
  g_guiSkin.FillRect(device, x, y, w, h, ActiveColour(context_) | kOpaque);
}

uint32_t ColourWell::ChosenColour(uint32_t dialogValue, std::optional<uint32_t> active) {
  // The comparison uses the dialog's packed value, with red in the low byte. When it matches, the
  // active colour is kept as it was, with only its alpha forced.
  if (active && *active == dialogValue) return *active | kOpaque;
  const uint32_t red = dialogValue & 0xFF, green = (dialogValue >> 8) & 0xFF, blue = (dialogValue >> 16) & 0xFF;
  // Otherwise red and blue change places: dialog red 0x12, green 0x34, blue 0x56 packs as 0x563412
  // and is sent as 0xFF123456.
  return kOpaque | red << 16 | green << 8 | blue;
}

void ColourWell::OnClick() {
  // The dialog opens on white; a cancelled dialog returns nothing and sends nothing.
  const std::optional<platform::RgbColour> chosen = platform::GetDialogHost().ChooseColour({255, 255, 255});
  if (!chosen) return;
  // Packs the answer with red in the low byte and blue in bits 16 to 23, the form ChosenColour
  // expects.
  const uint32_t dialogValue = uint32_t(chosen->r) | uint32_t(chosen->g) << 8 | uint32_t(chosen->b) << 16;
  widgets::Send("!PaintBox:SetActiveColour:" + UIntToString(ChosenColour(dialogValue, ActiveColour(context_))));
}
