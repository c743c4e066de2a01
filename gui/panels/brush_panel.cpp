// The brush panel: the brush shape, size and opacity, captioned after the current brush family.
#include <string_view>

#include "gui/panels/panel_kinds.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/value_slider.h"

namespace {

struct Captions {
  std::string_view title, second, third;
};

// By brush family; the widget brushes have no opacity.
Captions CaptionsOf(BrushFamily family) {
  switch (family) {
    case BrushFamily::Smooth:
      return {"Smooth Tool", "Size", "Opacity"};
    case BrushFamily::WidgitMove:
      return {"Widgit Move", "Scale", ""};
    case BrushFamily::WidgitRotate:
      return {"Widgit Rotate", "Scale", ""};
    case BrushFamily::Warp:
      return {"Widgit Warp", "Intensity", ""};
    default:
      return {"Paint Brush", "Size", "Opacity"};
  }
}

}  // namespace

BrushPanel::BrushPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "BrushPanel", stored), context_(context) {
  title_ = AddTitle({37, 1, 60, 8}, "Brush");
  GUILabel* shape = AddCaption({4, 28, 60, 18}, "Shape");
  second_ = AddCaption({8, 53, 60, 18}, "Size");
  third_ = AddCaption({0, 77, 60, 18}, "Opacity");
  AddCaptionColumn(
      {{shape, AddChild(std::make_unique<BrushShapeControl>(context, this, platform::Rect{47, 18, 95, 50}))}});
  // The sliders line up past whichever of their captions the brush family gives is longer.
  AddCaptionColumn({{second_, AddChild(std::make_unique<BrushSlider>(context, this, platform::Rect{60, 50, 154, 68},
                                                                     BrushSlider::Part::Size))},
                    {third_, AddChild(std::make_unique<BrushSlider>(context, this, platform::Rect{60, 74, 154, 92},
                                                                    BrushSlider::Part::Strength))}});
}

void BrushPanel::BeforeDraw() {
  const Captions captions = CaptionsOf(context_.Painting().CurrentMode());
  title_->SetCaption(std::string(captions.title));
  second_->SetCaption(std::string(captions.second));
  third_->SetCaption(std::string(captions.third));
}
