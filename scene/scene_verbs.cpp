// The verbs of the command target "Scene": creating, selecting, grouping, deleting, clipboard, layers, files.
#include <cmath>
#include <memory>
#include <optional>

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/ray.h"
#include "core/redraw.h"
#include "gui/tool_table.h"
#include "modelling/brush_record.h"
#include "modelling/default_names.h"
#include "modelling/edit_item.h"
#include "modelling/helper_group.h"
#include "modelling/qmesh/mesh_conversion.h"
#include "modelling/scene_object.h"
#include "modelling/surface_items.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

void Scene::AddCreated(std::unique_ptr<EditItem> item) {
  item->SetItemNumber(items_.NextItemNumber());
  GetUndoManager().SaveCreated(item->GetItemNumber());
  items_.SetSelected(items_.AddObject(std::move(item)));
  items_.RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

void Scene::CreateFromScratchCurve(const std::string& kind) {
  EditCurve& stroke = items_.GetScratchCurve();
  // Checked before the item is made: making one takes the next default name.
  if (stroke.GetCurve().GetNumPoints() < 2) return;
  std::unique_ptr<MultiLineItem> item;
  if (kind == "Lathe") {
    item = std::make_unique<LatheItem>();
    item->SetFlag20(true);
  } else if (kind == "Loft") {
    item = std::make_unique<LoftItem>();
  } else {
    item = std::make_unique<LineItem>();
  }
  item->AddCurve(stroke);
  AddCreated(std::move(item));
}

void Scene::Select(const std::string& mode) {
  EditItem* selected = items_.GetSelected();
  if (mode == "Prepare" || mode == "PrepareAdd" || mode == "PrepareSub") {
    selectMode_ = mode == "Prepare" ? 1 : mode == "PrepareAdd" ? 2 : 3;
    keepSelection_ = selected && !selected->HasSelectedCurve();
    AddRedrawFlags(redraw::kAll);
  } else if (mode == "CleanUp2D") {
    AddRedrawFlags(redraw::kAll);
    selectMode_ = 0;
  } else if (mode == "CleanUp") {
    AddRedrawFlags(redraw::kAll);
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

void Scene::PrepareWidget(const std::string& mode) {
  items_.BeginWidget();
  // A quad mesh weighs its vertices by their distance from the picked one, with the widget's brush. Keys
  // held while a script plays have no say in it.
  const auto* mesh = dynamic_cast<const QMesh*>(items_.GetSelected());
  if (!mesh) return;
  const bool turning =
      mode == "PrepareRotate" || (mode == "Prepare" && Interface().Tools().CurrentTool() == tools::kWidgetRotate);
  mesh->VertexDistanceShading(widgitParams_.first, items_.VertexDistances(),
                              CurrentBrushOf(turning ? BrushFamily::WidgitRotate : BrushFamily::WidgitMove));
}

void Scene::DeleteSelectedVerb() {
  AddRedrawFlags(redraw::kViews);
  if (EditItem* selected = items_.GetSelected()) {
    if (selected->HasSelectedCurve()) {
      items_.DeleteSelectedCurve();
    } else {
      platform::DialogHost* dialogs = platform::GetDialogHost();
      if (dialogs && dialogs->ShowMessage(kDeletePrompt, kProductName, platform::MessageButtons::YesNo,
                                          platform::MessageIcon::Question) == platform::DialogAnswer::Yes)
        items_.DeleteSelection();
    }
  }
  items_.RebuildGroupTree();
  MarkAllViewsDirty();
}

void Scene::HandleCommand(const std::string& verb, const std::string& text) {
  const std::string argument = WithoutBlanks(text, Blanks::SpacesOnly);
  if (verb == "Create") {
    if (argument == "Group") {
      auto group = std::make_unique<HelperGroup>();
      group->SetItemNumber(items_.NextItemNumber());
      if (EditItem* selected = items_.GetSelected()) selected->SetParentNumber(group->GetItemNumber());
      AddCreated(std::move(group));
    } else if (argument == "Lathe" || argument == "Loft" || argument == "Line") {
      CreateFromScratchCurve(argument);
    } else if (argument == "QMesh") {
      AddCreated(std::make_unique<QMesh>());
    }
  } else if (verb == "Mesh") {
    if (argument == "Convert") ConvertSelectedToMesh();
  } else if (verb == "SetSelectOrigin") {
    selectOrigin_ = ParseVector(text);
  } else if (verb == "SetRotationAxis") {
    items_.SetVectorB(ParseVector(text));
  } else if (verb == "SetTransformCentre") {
    items_.SetVectorA(ParseVector(text));
  } else if (verb == "SetWidgitParams") {
    widgitParams_ = ParseIntPair(text);
    items_.SetSoftEditCentre(widgitParams_.first);
  } else if (verb == "SelectEditItem") {
    items_.SelectEditItem(Ray{selectOrigin_, ParseVector(text) - selectOrigin_});
    AddRedrawFlags(redraw::kAll);
  } else if (verb == "SelectEditCurve") {
    EditItem* selected = items_.GetSelected();
    if (!selected) return;
    const EditItem* before = selected->GetSelectedCurve();
    selected->PickCurve(Ray{selectOrigin_, ParseVector(text) - selectOrigin_});
    if (selected->GetSelectedCurve() != before) AddRedrawFlags(redraw::kScene);
  } else if (verb == "Select") {
    Select(argument);
  } else if (verb == "SelectItem") {
    items_.SetSelected(items_.FindObjectById(static_cast<int32_t>(ParseUInt(text))));
    AddRedrawFlags(redraw::kAll);
  } else if (verb == "SetParent") {
    items_.SetParent(static_cast<int32_t>(ParseUInt(text)));
    items_.RebuildGroupTree();
  } else if (verb == "Widgit") {
    if (argument == "Prepare" || argument == "PrepareMove" || argument == "PrepareRotate") PrepareWidget(argument);
    if (argument == "CleanUp") items_.EndWidget();
    AddRedrawFlags(redraw::kScene);
  } else if (verb == "Delete") {
    if (argument == "Selected") DeleteSelectedVerb();
  } else if (verb == "Script") {
    if (argument == "Playback") Router().PlayScriptDialog();
    if (argument == "Record") Router().BrowseScript();
    if (argument == "Stop") Router().StopRecording();
  } else if (verb == "Close") {
    if (argument == "Object") CloseSelected();
  } else if (verb == "Edit") {
    if (argument == "Copy" && items_.HasSelection()) items_.Copy();
    if (argument == "Cut" && items_.HasSelection()) items_.Cut();
    if (argument == "Paste" || argument == "MirrorPaste") {
      GetUndoManager().SaveCreated(items_.Paste(argument == "MirrorPaste"));
      Interface().Tools().SetCurrentTool(Interface().Tools().AfterPasteTool());
    }
    if (argument == "Undo") GetUndoManager().Undo();
  } else if (verb == "Background") {
    if (argument == "Overlay") ToggleOverlayBackdrop();
  } else if (verb == "File") {
    if (argument == "Save") SaveDialog();
    if (argument == "Open" || argument == "Merge") {
      OpenDialog(argument == "Open");
      items_.RebuildGroupTree();
    }
    if (argument == "Clear") NewScene();
    if (argument == "Export") Export();
  } else if (verb == "ShowLayer" || verb == "HideLayer") {
    const uint32_t bit = 1u << LayerOf(ParseUInt(text));
    const uint32_t mask = items_.GetLayerMask();
    items_.SetLayerMask(verb == "ShowLayer" ? (mask | bit) : (mask & ~bit));
    AddRedrawFlags(redraw::kAll);
  } else if (verb == "NewGroup") {
    AddNewGroup(ParseBool(text));
  } else if (verb == "ImportObj") {
    ImportObjVerb(text);
  } else if (verb == "SetNameCount") {
    // "Lathe,3": the next lathe made is Lathe4.
    const TextSplit split = SplitAtFirst(text, ',');
    if (const std::optional<NamedKind> kind = NamedKindOfWord(split.left))
      SetItemsCounted(*kind, ParseIntPair(split.right).second);
  } else if (verb == "SetDrawOption") {
    const auto [index, value] = ParseIntPair(text);
    ApplyDrawOption(index, value != 0);
  } else if (verb == "SetDefaultMap") {
    const MapFileArgument map = ParseMapFileArgument(text);
    SetDefaultMapFile(map.kind, map.path);
  } else if (verb == "RenderMode") {
    ToggleRenderMode(RenderMode(static_cast<uint8_t>(ParseUInt(text))));
  } else if (verb == "Warp") {
    if (argument == "SizeStop") {
      warpSizing_ = false;
      AddRedrawFlags(redraw::kAll);
    }
  } else if (verb == "WarpStart") {
    warpSizing_ = true;
    items_.SetWarpSize(0);
    warpStart_ = ParseVector(text);
    AddRedrawFlags(redraw::kAll);
  } else if (verb == "WarpSize") {
    const Vec3 d = ParseVector(text) - warpStart_;
    items_.SetWarpSize(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    AddRedrawFlags(redraw::kAll);
  }
}

void Scene::ConvertSelectedToMesh() {
  if (!items_.HasSelection()) return;
  ::ConvertSelectedToMesh(items_);
  items_.RebuildGroupTree();
  RedrawEverything();
}
