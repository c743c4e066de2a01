// What the scene answers the layers below it: the application, the input handler, the undo ring, the
// router and the interface managers.
#include <memory>

#include "core/activity_options.h"
#include "core/d3d_app_framework.h"
#include "core/redraw.h"
#include "draw/text_painter.h"
#include "draw/view_axes.h"
#include "modelling/objects/edit_item.h"
#include "platform/chunks/chunk_reader.h"
#include "scene/scene.h"

void Scene::RenderInterface(platform::Device& device) { interface_.Gui().Render(device); }

void Scene::SetViewLayout(int layout) { interface_.Gui().SetViewLayout(layout); }

void Scene::SaveScreenshot() {
  // Nothing to read back while there is no device (headless without GL, or lost).
  if (g_pDevice) interface_.Gui().SaveScreenshot(*g_pDevice);
}

// Walks the visible views in layout order and stops at the first one whose camera can map the
// mouse onto its plane; when none can, g_currentViewIndex keeps whatever value it had.
void Scene::UpdateCurrentView() {
  for (View* view : interface_.Gui().VisibleViews()) {
    Vec3 point;
    // Null entries, and views whose camera cannot place the mouse on its plane, are skipped.
    if (view && view->Camera().MouseToPlanePoint(point)) {
      g_currentViewIndex = view->Number();
      return;
    }
  }
}

// HasSelection is tested first, so GetSelected is dereferenced only when something is selected.
bool Scene::SelectedIsQuadMesh() {
  return items_.HasSelection() && items_.GetSelected()->GetClassId() == item_class::kQMesh;
}

// Empty when nothing is selected; the object's kExcluded flag is what is reported as hidden.
std::optional<SelectedObjectOptions> Scene::SelectedOptions() {
  const EditItem* selected = items_.GetSelected();
  if (!selected) return std::nullopt;
  return SelectedObjectOptions{.hasSurface = selected->HasSurface(),
                               .hidden = selected->TestFlag(item_flags::kExcluded),
                               .renderFlags = selected->GetTextureMapFlags()};
}

// SetChanged comes before Rebuild so the rebuild treats the object as modified; every view is then
// marked dirty. With no selection nothing happens.
void Scene::RegenerateSelected() {
  EditItem* selected = items_.GetSelected();
  if (!selected) return;
  selected->SetChanged(true);
  selected->Rebuild();
  MarkAllViewsDirty();
}

void Scene::InvalidateDeviceObjects() { g_textPainter.InvalidateDevice(); }

void Scene::RestoreDeviceObjects() { g_textPainter.RestoreBuffers(); }

bool Scene::IsPanelHidden(int panel) { return interface_.Gui().IsPanelHidden(panel); }

bool Scene::ArePanelsHidden() { return interface_.Gui().PanelsHidden(); }

// HitTest fills overView as it tests; the point counts as over the panels only when it hits a
// widget and that flag came back true.
bool Scene::IsOverPanels(platform::Point point) {
  bool overView = false;
  return interface_.Gui().HitTest(point, overView) == GUIManager::kOverWidget && overView;
}

bool Scene::ExpertGui() { return g_activityOptions.DrawingOption(drawing_option::kExpertGui); }

void Scene::UpdateCursor(platform::Point point) { interface_.Gui().UpdateCursor(point); }

void Scene::ShowToolTip(platform::Point point) { interface_.Gui().ShowToolTip(point); }

void Scene::HideToolTip() { interface_.Gui().HideToolTip(); }

// DispatchMouse fills in the listener under the point; when it leaves it unset, null is returned.
InputListener* Scene::ListenerAt(platform::Point point) {
  InputListener* listener = nullptr;
  interface_.Gui().DispatchMouse(point, listener);
  return listener;
}

std::optional<uint32_t> Scene::SelectedObjectFlags() {
  const EditItem* selected = items_.GetSelected();
  if (!selected) return std::nullopt;
  return selected->GetFlags();
}

// BeginObjectIteration resets the cursor that NextSelectionObject advances, so it has to come
// first; the loop ends at the first null, and the vector keeps the iteration order.
std::vector<StreamItem*> Scene::SelectionObjects() {
  std::vector<StreamItem*> group;
  items_.BeginObjectIteration();
  while (EditItem* item = items_.NextSelectionObject()) group.push_back(item);
  return group;
}

// Only an EditItem is marked changed and rebuilt, but the group tree is rebuilt for any restored
// item so it matches the list again.
void Scene::ItemRestored(StreamItem& item) {
  if (auto* edit = dynamic_cast<EditItem*>(&item)) {
    edit->SetChanged(true);
    edit->Rebuild();
  }
  items_.RebuildGroupTree();
}

// Only the chunk header is peeked, to get the tag that picks the item class; an unreadable header
// or a tag CreateByType does not know drops the stored form without a message. ReadChunk then
// reads the whole chunk into the new item, and its log is discarded.
void Scene::AddStoredItem(File& storedForm) {
  const std::optional<ChunkPeek> peek = PeekChunkHeader(storedForm);
  if (!peek) return;
  std::unique_ptr<EditItem> item = EditItem::CreateByType(peek->tag);
  if (!item) return;
  ChunkReadLog log;
  StreamItem::ReadChunk(*item, storedForm, log);
  // Undoing a deletion adds the item back as adding any item does, and shows it.
  AddClosingSelection(std::move(item));
}

// The group tree is rebuilt after the deletion so it matches the list again.
void Scene::RemoveItemByNumber(int32_t itemNumber) {
  items_.DeleteByNumber(itemNumber);
  items_.RebuildGroupTree();
}

void Scene::WriteImagePixels(uint32_t imageSlot, std::span<const std::byte> pixels) {
  paintBox_.WriteImagePixels(imageSlot, pixels);
}

// The selected curve is looked up once, before the switch; SelectedItem prefers the curve and
// falls back to the object. ScratchCurve resolves whether or not anything is selected.
CommandTarget* Scene::ResolveIndirect(IndirectTarget kind) {
  EditItem* selected = items_.GetSelected();
  EditItem* curve = selected ? selected->GetSelectedCurve() : nullptr;
  switch (kind) {
    case IndirectTarget::SelectedObject:
      return selected ? &selected->GetCommandTarget() : nullptr;
    case IndirectTarget::SelectedCurve:
      return curve ? &curve->GetCommandTarget() : nullptr;
    case IndirectTarget::SelectedItem:
      if (curve) return &curve->GetCommandTarget();
      return selected ? &selected->GetCommandTarget() : nullptr;
    case IndirectTarget::ScratchCurve:
      return &items_.GetScratchCurve().GetCommandTarget();
    case IndirectTarget::SelectedTexture:
      // Maps are reached through the paint box; this name always resolves to nothing.
      return nullptr;
  }
  // Reached only for a kind outside the enumerators handled above.
  return nullptr;
}

CommandTarget* Scene::FindViewByName(std::string_view viewName) { return interface_.Gui().FindViewByName(viewName); }

// The widget flag is true only when the selected object is a quad mesh.
ToolSelection Scene::Selection() {
  const EditItem* selected = items_.GetSelected();
  return ToolSelection{.object = selected != nullptr,
                       .curve = selected && selected->HasSelectedCurve(),
                       .widget = selected && selected->GetClassId() == item_class::kQMesh};
}

// HitTest's result is returned as the cursor kind; the overView flag it fills in is ignored here,
// unlike in IsOverPanels.
int Scene::CursorKindAt(platform::Point point) {
  bool overView = false;
  return interface_.Gui().HitTest(point, overView);
}
