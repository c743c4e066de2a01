// The first header control of every view: a grid of the six view layouts.
#pragma once

#include "gui/widgets/multi_button.h"

class View;

class ViewLayoutButton : public MultiGUIButton {
 public:
  static constexpr int kLayouts = 6;

  // At the view's top-left corner.
  ViewLayoutButton(InterfaceLayout& layout, View& view);

  std::string GetTypeName() const override { return "View Layout"; }
  platform::Point GetListOffset() const override { return {0, 0}; }
  void DrawChoice(platform::Device& device, int choice, platform::Point at) override;
  // The layout shown.
  int GetCurrent() const override;
  void DrawFace(platform::Device& device, int current) override;
  // Layout 0 shows this view alone; chosen again it returns to the layout remembered before.
  void Choose(int choice) override;

 private:
  View& view_;
};
