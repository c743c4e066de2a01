// The layers panel: menus to show or hide a layer, and the layer grid.
#include "gui/panels/panel_kinds.h"
#include "gui/widgets/layer_grid.h"
#include "gui/widgets/panel_menus.h"

LayersPanel::LayersPanel(InterfaceContext& context, platform::Rect stored)
    : GUIPanel(context.Arrangement(), "LayersPanel", stored) {
  AddTitle({37, 1, 60, 8}, "Layers");
  AddChild(std::make_unique<ShowLayerMenu>(context, this, platform::Rect{10, 18, 54, 34}, "Show", "Show"));
  AddChild(std::make_unique<HideLayerMenu>(context, this, platform::Rect{104, 18, 148, 34}, "Hide", "Hide"));
  AddChild(std::make_unique<LayerGrid>(context, this, platform::Rect{4, 36, 154, 96}));
}
