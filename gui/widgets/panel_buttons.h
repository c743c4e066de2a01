// The title-bar buttons of a panel: hide, pin and drag. Each speaks to its panel by the panel's name.
#pragma once

#include "gui/widgets/gui_button.h"

class HidePanelButton : public GUIButton {
 public:
  // 16 by 16 at the panel's top-right corner (`panelWidth` wide).
  HidePanelButton(GUIElement* panel, int panelWidth);
  std::string GetTypeName() const override { return "Hide panel"; }
  void OnClick() override;
};

class PinPanelButton : public GUIButton {
 public:
  explicit PinPanelButton(GUIElement* panel);
  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return "Pin: Keep this panel visible"; }
  // Flips the pin and tells the panel.
  void OnClick() override;
  bool IsPinned() const { return pinned_; }
  void SetPinned(bool pinned) { pinned_ = pinned; }

 private:
  bool pinned_ = false;
};

// Moves its panel: one "SetPos" block at the press, then the steps of the drag as one "Move" block.
class DragPanelButton : public GUIButton {
 public:
  explicit DragPanelButton(GUIElement* panel);
  std::string GetTypeName() const override { return "Drag panel"; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;
};
