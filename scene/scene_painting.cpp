// The scene's painting: what the paint box asks of the interface, and the menu operations that sketch on
// the selected object's maps.
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/edit_item.h"
#include "modelling/painting/item_paint_images.h"
#include "modelling/painting/paint_image.h"
#include "render/views/view_perspective.h"
#include "scene/scene.h"

BrushFamily Scene::CurrentBrushFamily() { return ToolBrushFamily(interface_.Tools().CurrentTool()); }

void Scene::SelectPaintTool() {
  ToolManager& tools = interface_.Tools();
  tools.SetCurrentTool(tools::kPaintBrush);
  tools.UpdateCursor();
}

void Scene::BringMapViewIntoLayout(int mapKind) { interface_.Gui().BringMapViewIntoLayout(mapKind); }

std::optional<CameraFrame> Scene::PerspectiveFrame() const {
  if (const auto* view = dynamic_cast<const PerspectiveView*>(interface_.Gui().GetView(view_type::kPerspective)))
    return FrameOf(*view);
  return std::nullopt;
}

std::optional<CameraFrame> Scene::CameraViewFrame() const {
  if (const auto* view = dynamic_cast<const CameraView*>(interface_.Gui().GetView(view_type::kCamera)))
    return FrameOf(*view);
  return std::nullopt;
}

void Scene::SketchOnMap(MapKind kind) {
  EditItem* selected = items_.GetSelected();
  if (!selected) return;
  SetLayoutMode(layout_mode::kMaterialEditor);
  selected->CreatePaintImage(ItemPaintImages::ImageOf(kind));
}

void Scene::SavePaintedImage() {
  // Painting goes on whether the image was saved or not; a failed write was reported by the save.
  if (EditItem* selected = items_.GetSelected()) static_cast<void>(selected->SavePaintImage());
}

void Scene::SetPaintColour() {
  if (EditItem* selected = items_.GetSelected()) selected->ChoosePaintColour();
}

void Scene::CancelPainting() {
  if (EditItem* selected = items_.GetSelected()) selected->ReleasePaintImage();
}

void Scene::ApplyChildrenToMap() {
  EditItem* selected = items_.GetSelected();
  if (!selected) return;
  if (PaintImage* image = selected->GetActivePaintImage()) image->Refresh();
  for (EditItem* child : items_.ItemsUnder(selected)) {
    selected->BakeLighting(*child);
    // A child in the map is not drawn over it any more.
    child->SetFlag(item_flags::kExcluded, true);
    g_pKelpaApp->Host().SetTitle("Added " + child->GetName() + " to texture map.");
  }
  selected->Rebuild();
  MarkAllViewsDirty();
}
