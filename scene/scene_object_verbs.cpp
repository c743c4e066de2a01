// The verbs of "Scene" that make, convert, delete, close and copy objects.
#include <memory>

#include "core/app_commands.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "gui/tools/tool_manager.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/helper_group.h"
#include "modelling/qmesh/mesh_conversion.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

// Numbers the item before recording it, so the undo step names the number the item keeps. Whatever
// AddObject returns becomes the selection, and the group tree is rebuilt because the object list
// changed.
void Scene::AddCreated(std::unique_ptr<EditItem> item) {
  item->SetItemNumber(items_.NextItemNumber());
  GetUndoManager().SaveCreated(item->GetItemNumber());
  items_.SetSelected(items_.AddObject(std::move(item)));
  items_.RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

// Words other than "Group", "Lathe", "Loft", "Line" and "QMesh" make nothing. For a group, the
// item selected beforehand, if any, is given the group's number as its parent number; AddCreated
// then makes the group the selection.
void Scene::CreateVerb(const std::string& kind) {
  if (kind == "Group") {
    auto group = std::make_unique<HelperGroup>();
    group->SetItemNumber(items_.NextItemNumber());
    if (EditItem* selected = items_.GetSelected()) selected->SetParentNumber(group->GetItemNumber());
    AddCreated(std::move(group));
  } else if (kind == "Lathe" || kind == "Loft" || kind == "Line") {
    CreateFromScratchCurve(kind);
  } else if (kind == "QMesh") {
    AddCreated(std::make_unique<QMesh>());
  }
}

void Scene::CreateFromScratchCurve(const std::string& kind) {
  EditCurve& stroke = items_.GetScratchCurve();
  // Checked before the item is made: making one takes the next default name.
  if (stroke.GetCurve().GetNumPoints() < 2) return;
  // Held as MultiLineItem so that one AddCurve and AddCreated path serves all three kinds. Any
  // kind other than "Lathe" or "Loft" becomes a line item.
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

void Scene::NewGroupVerb(const std::string& merge) { AddNewGroup(ParseBool(merge)); }

void Scene::MeshVerb(const std::string& operation) {
  if (operation == "Convert") ConvertSelectedToMesh();
}

// The leading :: calls the free conversion function, not this member of the same name. With
// nothing selected, the tree is not rebuilt and nothing is redrawn.
void Scene::ConvertSelectedToMesh() {
  if (!items_.HasSelection()) return;
  ::ConvertSelectedToMesh(items_);
  items_.RebuildGroupTree();
  RedrawEverything();
}

void Scene::DeleteVerb(const std::string& what) {
  if (what == "Selected") DeleteSelectedVerb();
}

// A picked curve inside the selected item is deleted at once. Only deleting whole items asks Yes
// or No first, and any answer but Yes keeps them. The tree rebuild and view marking run even when
// nothing was selected or deleted.
void Scene::DeleteSelectedVerb() {
  AddRedrawFlags(redraw::kViews);
  if (EditItem* selected = items_.GetSelected()) {
    if (selected->HasSelectedCurve()) {
      items_.DeleteSelectedCurve();
    } else {
      if (platform::GetDialogHost().ShowMessage(kDeletePrompt, kProductName, platform::MessageButtons::YesNo,
                                                platform::MessageIcon::Question) == platform::DialogAnswer::Yes)
        items_.DeleteSelection();
    }
  }
  items_.RebuildGroupTree();
  MarkAllViewsDirty();
}

void Scene::CloseVerb(const std::string& what) {
  if (what == "Object") CloseSelected();
}

// The words are tested one after another, not as alternatives. Copy and Cut need a selection. A
// paste is recorded for undo as a created item, with "MirrorPaste" passing true, and then switches
// to the tool the tool manager names for after a paste.
void Scene::EditVerb(const std::string& operation) {
  if (operation == "Copy" && items_.HasSelection()) items_.Copy();
  if (operation == "Cut" && items_.HasSelection()) items_.Cut();
  if (operation == "Paste" || operation == "MirrorPaste") {
    GetUndoManager().SaveCreated(items_.Paste(operation == "MirrorPaste"));
    Interface().Tools().SetCurrentTool(Interface().Tools().AfterPasteTool());
  }
  if (operation == "Undo") GetUndoManager().Undo();
}
