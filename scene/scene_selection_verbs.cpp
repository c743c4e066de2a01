// The verbs of "Scene" that pick and select: by a ray from the select origin, by number, and the select tool's
// steps.
#include "core/command_text.h"
#include "core/redraw.h"
#include "gui/tools/tool_table.h"
#include "modelling/objects/edit_item.h"
#include "platform/geometry/ray.h"
#include "scene/scene.h"

// Stored for the ray verbs below, so a script must set the origin before SelectEditItem or
// SelectEditCurve. It stays until it is set again.
void Scene::SetSelectOriginVerb(const std::string& point) { selectOrigin_ = ParseVector(point); }

void Scene::SelectEditItemVerb(const std::string& point) {
  // The ray runs from the origin toward the point, and its direction is the plain difference. For
  // example, origin (0,0,10) and point (0,0,0) give direction (0,0,-10).
  items_.SelectEditItem(Ray{selectOrigin_, ParseVector(point) - selectOrigin_});
  AddRedrawFlags(redraw::kAll);
}

void Scene::SelectEditCurveVerb(const std::string& point) {
  EditItem* selected = items_.GetSelected();
  if (!selected) return;
  // Only a change of the picked curve asks for a scene redraw.
  const EditItem* before = selected->GetSelectedCurve();
  selected->PickCurve(Ray{selectOrigin_, ParseVector(point) - selectOrigin_});
  if (selected->GetSelectedCurve() != before) AddRedrawFlags(redraw::kScene);
}

void Scene::Select(const std::string& mode) {
  EditItem* selected = items_.GetSelected();
  if (mode == "Prepare" || mode == "PrepareAdd" || mode == "PrepareSub") {
    // Prepare, PrepareAdd and PrepareSub become modes 1, 2 and 3. keepSelection_ records whether a
    // whole item, with no picked curve, was selected at this step.
    selectMode_ = mode == "Prepare" ? 1 : mode == "PrepareAdd" ? 2 : 3;
    keepSelection_ = selected && !selected->HasSelectedCurve();
    AddRedrawFlags(redraw::kAll);
  } else if (mode == "CleanUp2D") {
    AddRedrawFlags(redraw::kAll);
    selectMode_ = 0;
  } else if (mode == "CleanUp") {
    AddRedrawFlags(redraw::kAll);
    // Drops the selection only if it is still a whole item and was one at Prepare. After that,
    // while something stays selected, a tool marked as clearing the selection is swapped for the
    // add-curve tool.
    if (selected && !selected->HasSelectedCurve() && keepSelection_) items_.Deselect();
    selectMode_ = 0;
    ToolManager& tools = Interface().Tools();
    if (items_.HasSelection() && Tool(tools.CurrentTool()).Has(tool_flags::kClearsSelection)) {
      tools.SetCurrentTool(tools::kAddCurve);
      tools.UpdateCursor();
    }
  } else if (mode == "None") {
    items_.Deselect();
    AddRedrawFlags(redraw::kAll);
  }
}

void Scene::SelectItemVerb(const std::string& id) {
  // The id is read unsigned and cast to int32_t. Whatever FindObjectById returns becomes the
  // selection.
  items_.SetSelected(items_.FindObjectById(static_cast<int32_t>(ParseUInt(id))));
  AddRedrawFlags(redraw::kAll);
}

void Scene::SetParentVerb(const std::string& id) {
  items_.SetParent(static_cast<int32_t>(ParseUInt(id)));
  items_.RebuildGroupTree();
}
