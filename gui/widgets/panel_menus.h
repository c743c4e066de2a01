// The drop-down menus the panels own: the colour type, the layer of the selected object, the layers to
// show or hide, and the selected object's render options.
#pragma once

#include "gui/widgets/activity_menu.h"
#include "modelling/objects/scene_items.h"

// Lists the paint box's four colour types; headed by the active one.
class ColourTypeMenu : public ActivityMenu {
 public:
  ColourTypeMenu(InterfaceContext& context, GUIElement* parent, platform::Point position);
  std::string GetLabel() const override;
  std::string GetEntryLabel(int entry) const override;
  bool IsEntryEnabled(int) const override { return true; }
  void RunEntry(int entry) override;
  int GetCurrent() const override;
};

// The 32 layers, entry i shown as i + 1.
class LayerListMenu : public ActivityMenu {
 public:
  static constexpr int kLayers = int(kLayerCount);

  LayerListMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string label,
                std::string typeName);
  std::string GetEntryLabel(int entry) const override;
  // The selected object's layer, 0 without one.
  int GetCurrent() const override;
};

// Moves the selected object to a layer (nothing without one); headed by that layer.
class LayerMenu : public LayerListMenu {
 public:
  using LayerListMenu::LayerListMenu;
  std::string GetLabel() const override;
  bool IsEntryEnabled(int) const override { return true; }
  void RunEntry(int entry) override;
};

// Shows one of the hidden layers.
class ShowLayerMenu : public LayerListMenu {
 public:
  using LayerListMenu::LayerListMenu;
  bool IsEntryEnabled(int entry) const override;
  void RunEntry(int entry) override;
};

// Hides one of the shown layers.
class HideLayerMenu : public LayerListMenu {
 public:
  using LayerListMenu::LayerListMenu;
  bool IsEntryEnabled(int entry) const override;
  void RunEntry(int entry) override;
};

// Fog, glow and double-sided of the selected object, each toggled through the router.
class ObjectRenderOptionsMenu : public ActivityMenu {
 public:
  static constexpr int kOptions = 3;

  ObjectRenderOptionsMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  // "Options: " and the letters of the options that are on; empty without a selected object.
  std::string GetLabel() const override;
  std::string GetEntryLabel(int entry) const override;
  bool IsEntryEnabled(int) const override { return true; }
  // "!?SelectedObject:SetTMF:<bit>,<1|0>" with the option's new state; then everything redraws.
  void RunEntry(int entry) override;

 private:
  // The selected object's render flags, none without one.
  std::optional<uint32_t> SelectedOptions() const;
};
