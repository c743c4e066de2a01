// The material panel: base light and highlight maps with their colours and orientations, the detail map and
// the object's alpha.
#include "core/paint_controls.h"
#include "core/texture_slots.h"
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/image_map_button.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/value_slider.h"
#include "modelling/surfaces/object_properties.h"

namespace {

// Map buttons are 28 pixels square. At tops 20, 56 and 92 they leave 8 pixels between rows.
// kChoiceSize is the skin cell size handed to each button.
constexpr int kMapSize = 28;
constexpr SkinCellSize kChoiceSize{24, 24};

}  // namespace

// Each map button's MapKind picks which map it shows. The base light and highlight rows also carry
// a swatch for object colour 0 or 1 and an orientation slider.
MaterialPanel::MaterialPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "MaterialPanel", stored) {
  // The title is kept so BeforeDraw can replace its text.
  caption_ = AddTitle({37, 1, 60, 8}, "Materials");
  AddChild(std::make_unique<MultiImageMapButton>(context, this, platform::Rect{6, 20, 6 + kMapSize, 20 + kMapSize},
                                                 kChoiceSize, int(MapKind::BaseLight)));
  AddChild(std::make_unique<ColourTypeSwatch>(context, this, platform::Rect{38, 22, 52, 36},
                                              PaintControls::kObjectColour0, "Base Colour"));
  AddCaption({54, 16, 80, 8}, "Base Light");
  AddChild(std::make_unique<PropertySlider>(context, this, platform::Rect{54, 30, 154, 46},
                                            object_property::kBaseLightOrientation));
  AddChild(std::make_unique<MultiImageMapButton>(context, this, platform::Rect{6, 56, 6 + kMapSize, 56 + kMapSize},
                                                 kChoiceSize, int(MapKind::Highlight)));
  AddChild(std::make_unique<ColourTypeSwatch>(context, this, platform::Rect{38, 58, 52, 72},
                                              PaintControls::kObjectColour1, "Highlight Colour"));
  AddCaption({54, 52, 80, 8}, "Highlight");
  AddChild(std::make_unique<PropertySlider>(context, this, platform::Rect{54, 66, 154, 82},
                                            object_property::kHighlightOrientation));
  AddChild(std::make_unique<MultiImageMapButton>(context, this, platform::Rect{6, 92, 6 + kMapSize, 92 + kMapSize},
                                                 kChoiceSize, int(MapKind::Detail)));
  AddCaption({38, 96, 80, 8}, "Detail Map");
  // As a caption column, the alpha slider starts past the "Alpha" text, and never left of x 44.
  GUILabel* alpha = AddCaption({4, 128, 40, 8}, "Alpha");
  AddCaptionColumn(
      {{alpha, AddChild(std::make_unique<ObjectAlphaSlider>(context, this, platform::Rect{44, 124, 154, 140}))}});
}

// Runs before every draw, so "Materials" shows only until the first Render. FitTexts then fits the
// longer text, which runs before fitting.
void MaterialPanel::BeforeDraw() { caption_->SetCaption("Current Material"); }
