// The colour panel: the colour type, the active colour, its red, green and blue, and the two colour areas.
#include "draw/text_painter.h"
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/panel_menus.h"
#include "gui/widgets/value_slider.h"

ColourPanel::ColourPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "ColourPanel", stored) {
  caption_ = AddCaption({34, 1, 46, 8}, "Colour:");
  typeMenu_ =
      static_cast<ColourTypeMenu*>(AddChild(std::make_unique<ColourTypeMenu>(context, this, platform::Point{80, 1})));
  AddChild(std::make_unique<ColourWell>(context, this, platform::Rect{4, 20, 52, 68}));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 20, 154, 38}, 0));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 36, 154, 54}, 1));
  AddChild(std::make_unique<ColourSlider>(context, this, platform::Rect{56, 52, 154, 70}, 2));
  AddChild(std::make_unique<ColourArea>(context, this, platform::Rect{4, 69, 52, 117}, ColourArea::Kind::HueSaturation,
                                        memory_));
  AddChild(std::make_unique<ColourArea>(context, this, platform::Rect{52, 69, 154, 117},
                                        ColourArea::Kind::LuminanceSaturation, memory_));
}

void ColourPanel::BeforeDraw() {
  // "Colour:" and the type's name share the title row; a name too long for both has the row to itself.
  const int left = caption_->TextLeft();
  const int captionWidth = g_textPainter.TextWidth(caption_->Caption());
  const bool both = left + captionWidth + g_textPainter.TextWidth(typeMenu_->GetLabel()) <= TitleTextRight();
  caption_->SetHidden(!both);
  const int menuText = both ? left + captionWidth : left;
  const platform::Rect r = typeMenu_->LocalRect();
  const int shift = menuText - (r.left + GUISkin::kCaptionIndent);
  typeMenu_->SetLocalRect({r.left + shift, r.top, r.right + shift, r.bottom});
}
