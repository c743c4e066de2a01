// The colour panel: the colour type, the active colour, its red, green and blue, and the two colour areas.
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/panel_menus.h"
#include "gui/widgets/value_slider.h"

ColourPanel::ColourPanel(InterfaceContext& context, platform::Rect stored) : GUIPanel("ColourPanel", stored) {
  AddCaption({34, 1, 46, 8}, "Colour:");
  AddChild(std::make_unique<ColourTypeMenu>(context, this, platform::Point{80, 1}));
  AddChild(std::make_unique<ColourWell>(context, this, platform::Rect{4, 20, 52, 68}));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 20, 154, 38}, 0));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 36, 154, 54}, 1));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 52, 154, 70}, 2));
  AddChild(std::make_unique<ColourArea>(context, this, platform::Rect{4, 69, 52, 117}, ColourArea::Kind::HueSaturation,
                                        memory_));
  AddChild(std::make_unique<ColourArea>(context, this, platform::Rect{52, 69, 154, 117},
                                        ColourArea::Kind::LuminanceSaturation, memory_));
}
