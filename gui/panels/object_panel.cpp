// The object panel: name, layer, the four surface maps with their sliders, resolution and render options.
#include <array>

#include "core/texture_slots.h"
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/image_map_button.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/panel_menus.h"
#include "gui/widgets/value_slider.h"
#include "modelling/surfaces/object_properties.h"

namespace {

constexpr int kMapSize = 28;
constexpr SkinCellSize kChoiceSize{24, 24};

struct MapRow {
  int kind;
  const char* caption;
  int top;
};
constexpr std::array<MapRow, 4> kMapRows = {{
    {int(MapKind::BaseColour), "Base Colour", 38},
    {int(MapKind::HighlightColour), "Highlight Colour", 70},
    {int(MapKind::KelpaMap), "Kelpa Map", 102},
    {int(MapKind::BumpMap), "Bump Map", 150},
}};

// Beside the Kelpa map its displacement and smoothing, beside the bump map its intensity.
struct PropertyRow {
  int property;
  int top;
};
constexpr std::array<PropertyRow, 3> kPropertyRows = {{{object_property::kKelpaDisplacement, 116},
                                                       {object_property::kSmoothIntensity, 134},
                                                       {object_property::kBumpIntensity, 164}}};

}  // namespace

ObjectPanel::ObjectPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "ObjectPanel", stored) {
  AddTitle({37, 1, 60, 8}, "Object Properties");
  AddChild(std::make_unique<ObjectNameField>(context, this, platform::Rect{6, 18, 134, 34}));
  AddChild(std::make_unique<LayerMenu>(context, this, platform::Rect{136, 18, 152, 34}, "", "Layer"));
  for (const MapRow& row : kMapRows) {
    AddChild(std::make_unique<MultiImageMapButton>(
        context, this, platform::Rect{6, row.top, 6 + kMapSize, row.top + kMapSize}, kChoiceSize, row.kind));
    AddCaption({38, row.top + 1, 110, 8}, row.caption);
  }
  for (const PropertyRow& row : kPropertyRows)
    AddChild(
        std::make_unique<PropertySlider>(context, this, platform::Rect{40, row.top, 154, row.top + 16}, row.property));
  // The face count needs the width of the panel: the slider has a row of its own below its caption.
  AddCaption({4, 182, 60, 8}, "Resolution");
  AddChild(std::make_unique<ResolutionSlider>(context, this, platform::Rect{4, 195, 154, 211}));
  AddChild(std::make_unique<ObjectRenderOptionsMenu>(context, this, platform::Rect{4, 214, 154, 230}));
}
