// The scene's 32 layers as an 8 by 4 grid: shown or hidden, holding objects, holding the selected object.
// A click shows or hides a layer; a right click moves the selected object to it.
#pragma once

#include <optional>

#include "gui/context/interface_context.h"
#include "gui/widgets/gui_button.h"

class LayerGrid : public GUIButton {
 public:
  static constexpr int kColumns = 8, kRows = 4;
  static constexpr int kInset = 4;

  LayerGrid(InterfaceContext& context, GUIElement* parent, platform::Rect rect);

  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return "Layer"; }
  // The layer number plus 1 under the point; no tip over the margins.
  bool GetToolTip(platform::Point point, std::string& text) const override;
  void OnClick() override;

  // The layer under a point; a point in the margins around the cells is no layer.
  std::optional<int> LayerAt(platform::Point point) const;

 protected:
  void OnRightEnd() override;

 private:
  float CellWidth() const;
  float CellHeight() const;

  InterfaceContext& context_;
};
