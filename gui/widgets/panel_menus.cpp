// Panel-owned menus: colour types, layers and render options.
#include "gui/widgets/panel_menus.h"

#include <array>
#include <bit>

#include "core/redraw.h"
#include "core/render_flags.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"

namespace {

// The fixed size of the colour-type menu; only its position comes from the caller.
constexpr platform::Size kColourTypeMenuSize{80, 18};

// One render option: its flag bit, the letters added to the menu header when it is on, and the
// prefix of its entry label.
struct RenderOption {
  uint32_t flag;
  const char* letters;
  const char* name;
};
// Row i serves menu entry i. The array's size is tied to kOptions, the entry count the menu is
// built with.
constexpr std::array<RenderOption, ObjectRenderOptionsMenu::kOptions> kRenderOptions = {{
    {RenderFlag::Fog, "F ", "Fog: "},
    {RenderFlag::Glow, "G ", "Glow: "},
    {RenderFlag::DoubleSided, "DS ", "Double Sided: "},
}};

}  // namespace

// The rect is built from the position and the fixed size. There is one entry per colour type name,
// and "Null" is the fallback label.
ColourTypeMenu::ColourTypeMenu(InterfaceContext& context, GUIElement* parent, platform::Point position)
    : ActivityMenu(
          context, parent,
          {position.x, position.y, position.x + kColourTypeMenuSize.width, position.y + kColourTypeMenuSize.height},
          int(kColourTypeNames.size()), "Null") {
  SetTypeName("Colour Type");
}

std::string ColourTypeMenu::GetLabel() const {
  const int type = context_.Painting().ActiveColourType();
  // Falls back to the stored label ("Null" from the constructor) when the active type is outside
  // the name list.
  return type >= 0 && size_t(type) < kColourTypeNames.size() ? std::string(kColourTypeNames[size_t(type)]) : label_;
}

std::string ColourTypeMenu::GetEntryLabel(int entry) const { return std::string(kColourTypeNames[size_t(entry)]); }

// The entry index is sent as the colour type number, matching the order of kColourTypeNames.
void ColourTypeMenu::RunEntry(int entry) { widgets::Send("!PaintBox:SetActiveColourType:" + widgets::Number(entry)); }

int ColourTypeMenu::GetCurrent() const { return context_.Painting().ActiveColourType(); }

LayerListMenu::LayerListMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string label,
                             std::string typeName)
    : ActivityMenu(context, parent, rect, kLayers, std::move(label)) {
  SetTypeName(std::move(typeName));
}

// Entries count from 1 for display, while commands carry the 0-based index.
std::string LayerListMenu::GetEntryLabel(int entry) const { return widgets::Number(entry + 1); }

int LayerListMenu::GetCurrent() const {
  const EditItem* selected = context_.Items().GetSelected();
  // Without a selection, entry 0 is reported as current.
  return selected ? int(LayerOf(selected->GetLayer())) : 0;
}

std::string LayerMenu::GetLabel() const {
  // Empty without a selection; otherwise the 1-based layer, e.g. "5" for layer 4.
  return context_.Items().HasSelection() ? widgets::Number(GetCurrent() + 1) : std::string();
}

void LayerMenu::RunEntry(int entry) {
  // The header shows no layer without a selection, and a pick then sends nothing.
  if (!context_.Items().HasSelection()) return;
  widgets::Send("!?SelectedObject:SetLayer:" + widgets::Number(entry));
}

// Enabled only for hidden layers, whose flag is clear; HideLayerMenu enables exactly the other
// layers.
bool ShowLayerMenu::IsEntryEnabled(int entry) const { return !context_.Items().TestFlag(uint32_t(entry)); }

void ShowLayerMenu::RunEntry(int entry) { widgets::Send("!Scene:ShowLayer:" + widgets::Number(entry)); }

bool HideLayerMenu::IsEntryEnabled(int entry) const { return context_.Items().TestFlag(uint32_t(entry)); }

void HideLayerMenu::RunEntry(int entry) { widgets::Send("!Scene:HideLayer:" + widgets::Number(entry)); }

ObjectRenderOptionsMenu::ObjectRenderOptionsMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : ActivityMenu(context, parent, rect, kOptions, "Options: ") {
  SetTypeName("Object Render Options");
}

std::optional<uint32_t> ObjectRenderOptionsMenu::SelectedOptions() const {
  const EditItem* selected = context_.Items().GetSelected();
  if (!selected) return std::nullopt;
  // The object's texture-map flags serve as its render options.
  return selected->GetTextureMapFlags();
}

std::string ObjectRenderOptionsMenu::GetLabel() const {
  const std::optional<uint32_t> flags = SelectedOptions();
  if (!flags) return {};
  std::string label = label_;
  // Letters follow table order: with fog and double-sided on, the label is "Options: F DS ".
  for (const RenderOption& option : kRenderOptions)
    if (*flags & option.flag) label += option.letters;
  return label;
}

std::string ObjectRenderOptionsMenu::GetEntryLabel(int entry) const {
  const std::optional<uint32_t> flags = SelectedOptions();
  const RenderOption& option = kRenderOptions[size_t(entry)];
  // Without a selection every option reads as off, e.g. "Fog: ..".
  const bool on = flags && (*flags & option.flag);
  return std::string(option.name) + (on ? "On" : "..");
}

void ObjectRenderOptionsMenu::RunEntry(int entry) {
  const std::optional<uint32_t> flags = SelectedOptions();
  if (!flags) return;
  const uint32_t flag = kRenderOptions[size_t(entry)].flag;
  const bool on = (*flags & flag) != 0;
  // The bit's index is sent, not its value: a flag of 0x4 gives 2. The state sent is the opposite
  // of the current one, so "0" turns an option off.
  widgets::Send("!?SelectedObject:SetTMF:" + widgets::Number(std::countr_zero(flag)) + "," + (on ? "0" : "1"));
  // Everything redraws: the object's look in the scene and the menu header both depend on these
  // flags.
  widgets::Redraw(redraw::kAll, "RenderOptions");
}
