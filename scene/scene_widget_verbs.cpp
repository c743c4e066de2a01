// The verbs of "Scene" behind the widget and warp drags: the transform's centre and axis, the widget's steps
// and the warp brush's size.
#include <cmath>

#include "core/brush_record.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "gui/tools/tool_table.h"
#include "modelling/qmesh/qmesh.h"
#include "scene/scene.h"

void Scene::SetRotationAxisVerb(const std::string& axis) { items_.SetVectorB(ParseVector(axis)); }

void Scene::SetTransformCentreVerb(const std::string& centre) { items_.SetVectorA(ParseVector(centre)); }

void Scene::SetWidgitParamsVerb(const std::string& params) {
  widgitParams_ = ParseIntPair(params);
  items_.SetSoftEditCentre(widgitParams_.first);
}

void Scene::WidgitVerb(const std::string& step) {
  if (step == "Prepare" || step == "PrepareMove" || step == "PrepareRotate") PrepareWidget(step);
  if (step == "CleanUp") items_.EndWidget();
  AddRedrawFlags(redraw::kScene);
}

void Scene::PrepareWidget(const std::string& mode) {
  items_.BeginWidget();
  // A quad mesh weighs its vertices by their distance from the picked one, with the widget's brush. Keys
  // held while a script plays have no say in it.
  const auto* mesh = dynamic_cast<const QMesh*>(items_.GetSelected());
  if (!mesh) return;
  const bool turning =
      mode == "PrepareRotate" || (mode == "Prepare" && Interface().Tools().CurrentTool() == tools::kWidgetRotate);
  mesh->VertexDistanceShading(widgitParams_.first, items_.VertexDistances(),
                              paintBox_.FamilyRecord(turning ? BrushFamily::WidgitRotate : BrushFamily::WidgitMove));
}

void Scene::WarpVerb(const std::string& step) {
  if (step == "SizeStop") {
    warpSizing_ = false;
    AddRedrawFlags(redraw::kAll);
  }
}

void Scene::WarpStartVerb(const std::string& point) {
  warpSizing_ = true;
  items_.SetWarpSize(0);
  warpStart_ = ParseVector(point);
  AddRedrawFlags(redraw::kAll);
}

void Scene::WarpSizeVerb(const std::string& point) {
  const Vec3 d = ParseVector(point) - warpStart_;
  items_.SetWarpSize(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  AddRedrawFlags(redraw::kAll);
}
