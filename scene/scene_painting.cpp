// The scene's painting: what the paint box asks of the interface, and the menu operations that sketch on
// the selected object's maps.
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/edit_item.h"
#include "modelling/painting/paint_image.h"
#include "render/views/view_perspective.h"
#include "scene/scene.h"

int32_t Scene::CurrentTool() { return interface_.Tools().CurrentTool(); }

void Scene::SelectPaintTool() {
  ToolManager& tools = interface_.Tools();
  tools.SetCurrentTool(tools::kPaintBrush);
  tools.UpdateCursor();
}

void Scene::BringMapViewIntoLayout(int mapKind) { interface_.Gui().BringMapViewIntoLayout(mapKind); }

std::optional<CameraFrame> Scene::PerspectiveFrame() const {
  if (const auto* view = dynamic_cast<const PerspectiveView*>(interface_.Gui().GetView(View::kPerspective)))
    return FrameOf(*view);
  return std::nullopt;
}

std::optional<CameraFrame> Scene::CameraViewFrame() const {
  if (const auto* view = dynamic_cast<const CameraView*>(interface_.Gui().GetView(View::kCamera)))
    return FrameOf(*view);
  return std::nullopt;
}

void Scene::SketchOnMap(int kind) {
  EditItem* selected = items_.GetSelected();
  if (!selected) return;
  SetLayoutMode(2);
  selected->CreatePaintImage(kind);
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
    if (g_pKelpaApp && g_pKelpaApp->Host())
      g_pKelpaApp->Host()->SetTitle("Added " + child->GetName() + " to texture map.");
  }
  selected->Rebuild();
  MarkAllViewsDirty();
}
