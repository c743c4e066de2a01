// The scene's construction, start-up, frame step and menu operations.
#include "scene/scene.h"

#include <iostream>
#include <memory>

#include "core/activity_options.h"
#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/command_text.h"
#include "core/d3d_app_framework.h"
#include "core/device_back_buffer.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "draw/axis_circles.h"
#include "draw/gui_skin.h"
#include "draw/line_batch.h"
#include "draw/text_painter.h"
#include "gui/tools/tool_table.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/helper_group.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/files/memory_file.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"
#include "scene/tool_drags/view_tool_drag.h"

namespace {

// LoadSkin only checks for the colour file when it picks a folder.
constexpr const char* kSkinColourFile = "GUI.BMP";
constexpr const char* kSkinAlphaFile = "GUI_Alpha.BMP";

// A colour dialog's choice as the bus carries colours: 0xAARRGGBB, opaque.
uint32_t OpaqueArgb(const platform::RgbColour& colour) {
  // Red, green and blue are shifted into bytes under an opaque alpha: r 0x12, g 0x34, b 0x56 give
  // 0xFF123456.
  return 0xFF000000u | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | uint32_t(colour.b);
}

}  // namespace

bool Scene::DeviceBackBufferSource::ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) {
  // False without a device; otherwise whatever reading the device's back buffer returns.
  return g_pDevice && DeviceBackBuffer(*g_pDevice).ReadBackBuffer(use);
}

// The program folder is the working directory at construction, or an empty path when it cannot be
// read.
Scene::Scene(TextureNames& textures) : textures_(textures), interface_(*this, Input()) {
  std::error_code ignored;
  programFolder_ = std::filesystem::current_path(ignored);
  Router().SetIndirectTargets(this);
}

// The router is detached from this scene and the script session first, before the undo ring and
// the objects go.
Scene::~Scene() {
  Router().SetIndirectTargets(nullptr);
  Router().SetScriptSession(nullptr);
  GetUndoManager().Clear();
  items_.DeleteAllObjects();
}

// Activity start-up and registration come first; the skin and glyph atlas need the device, and the
// interface starts last with a factory making tool-drag views by number.
void Scene::Startup() {
  Activity::Startup();
  paintBox_.RegisterSelf();
  RegisterSelf();
  RequestRedraw();
  RegisterDocumentType();
  MarkAllViewsDirty();
  LoadSkin();
  // The glyph atlas is made once the device exists (a headless run without GL has none); labels, menus and
  // tips draw with it.
  if (g_pDevice) g_textPainter.RestoreDevice(*g_pDevice);
  interface_.Startup([this](int number) { return MakeToolDragView(*this, number); });
}

void Scene::LoadSkin() {
  // A headless run without GL has no device to load the skin onto.
  if (!g_pDevice) return;
  // Searched in order: the working directory, its "data" folder, then the program folder.
  for (const std::filesystem::path& folder : {programFolder_, programFolder_ / "data", platform::ProgramFolder()}) {
    std::error_code ignored;
    if (std::filesystem::exists(folder / kSkinColourFile, ignored)) {
      // Without its skin the interface still draws, untextured: a line on stderr, as no dialog may stop a run.
      if (const Status loaded = g_guiSkin.Load(*g_pDevice, folder, kSkinColourFile, kSkinAlphaFile); !loaded)
        std::cerr << "kelpa: the interface skin was not loaded: " << loaded.reason() << std::endl;
      // The first folder holding the colour file ends the search, whether the skin loaded or not.
      return;
    }
  }
}

// Called once for the selected object alone and once for all the others, so each object is drawn
// in exactly one of the two calls.
void Scene::DrawObjects(platform::Device& device, int pass, bool selectedOnly) {
  const EditItem* selected = items_.GetSelected();
  for (int i = 0; i < items_.GetObjectCount(); ++i) {
    EditItem* item = items_.GetObject(i);
    if ((item == selected) != selectedOnly) continue;
    // Objects without a surface, excluded objects and objects on hidden layers are skipped.
    if (!item->HasSurface() || item->TestFlag(item_flags::kExcluded) || !items_.IsLayerVisible(*item)) continue;
    item->Render(device, ObjectPass{.pass = pass, .renderMode = g_activityOptions.renderMode}, item == selected);
  }
}

std::optional<Vec3> Scene::NamedObjectCentre(std::string_view name) const {
  // Walking backwards finds the last object of that name; a namesake without bounds is passed
  // over, so an earlier one with bounds may answer instead.
  for (int i = items_.GetObjectCount() - 1; i >= 0; --i) {
    const EditItem* item = items_.GetObject(i);
    if (item->GetName() != name || !item->HasBounds()) continue;
    // The box's midpoint: min (0, 0, 0) and max (2, 4, 6) give (1, 2, 3).
    return (item->BoundsMin() + item->BoundsMax()) * 0.5f;
  }
  return std::nullopt;
}

const GeometryBuffer* Scene::SelectedSurface() const {
  EditItem* selected = items_.GetSelected();
  // Null when nothing is selected, the selection has no surface or it has no mesh.
  SurfaceObject* surface = selected && selected->HasSurface() ? selected->GetMesh() : nullptr;
  return surface ? &surface->Geometry() : nullptr;
}

void Scene::FrameStep() {
  // Both batches start empty each frame before the curve pass refills the primitive batch.
  g_lineBatch.Reset();
  g_primitiveBatch.Reset();
  if (g_activityOptions.drawEditCurves) DrawCurvePass(g_primitiveBatch);
  // Empty items are removed after the curves are drawn, before maps are followed.
  items_.RemoveEmptyItems();
  // Links between objects change by names: an object shaped by another's map follows it before it is drawn.
  items_.FollowShapingMaps();
}

void Scene::DrawCurvePass(PrimitiveBatch& lines) {
  EditCurve& stroke = items_.GetScratchCurve();
  CurveDrawContext context{.lines = lines,
                           .scene = items_,
                           .showCurves = g_activityOptions.secondCurveFlag != 0,
                           .curveDisplay = g_activityOptions.DrawingOption(drawing_option::kShowEditCurves),
                           .softEdit = std::nullopt,
                           .mapStroke = EditCurve::IsMapDrawing() ? &stroke : nullptr};
  // The soft-edit falloff only applies while a widget runs.
  if (items_.WidgetRunning())
    context.softEdit = SoftEdit{.centre = items_.SoftEditCentre(), .falloff = CurrentWidgetBrush()};
  for (int i = 0; i < items_.GetObjectCount(); ++i) items_.GetObject(i)->DrawCurves(context);
  // A stroke drawn on a map shows mapped onto the surfaces instead.
  if (!context.mapStroke) stroke.DrawCurves(context);
  // The warp circles show only while a warp is being sized.
  if (warpSizing_) DrawAxisCircles(lines, warpStart_, WarpSize(), curve_colours::kWarpCircles);
}

Vec3 Scene::CurrentWidgetBrush() {
  // The rotate brush only for the widget-rotate tool state; every other state gets the move brush.
  return interface_.Tools().CurrentToolState() == tools::kWidgetRotate ? EditCurve::kWidgetRotateBrush
                                                                       : EditCurve::kWidgetMoveBrush;
}

void Scene::ShowChangedScene() {
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

void Scene::SendLine(const std::string& line) { Router().SendCommand(line); }

void Scene::TransformSelection(const platform::Matrix& m, const platform::Matrix* direction) {
  items_.TransformSelection(m, direction);
}

// True when nothing is selected or the selection closed; false while the selected object still
// cancels a sub-selection, which keeps it selected.
bool Scene::CloseSelected() {
  EditItem* selected = items_.GetSelected();
  if (!selected) return true;
  if (!selected->CancelSubSelection()) {
    AddRedrawFlags(redraw::kScene);
    g_pKelpaApp->RequestRefresh();
    return false;
  }
  items_.Deselect();
  ToolManager& tools = interface_.Tools();
  // Closing also returns the tool manager to its fallback tool and refreshes the cursor.
  tools.SetCurrentTool(tools.FallbackTool());
  tools.UpdateCursor();
  AddRedrawFlags(redraw::kViews);
  return true;
}

// The scene adds a clone, so the caller keeps its own item; a null item only closes the selection.
void Scene::AddItem(EditItem* item) { AddClosingSelection(item ? item->Clone() : nullptr); }

void Scene::AddClosingSelection(std::unique_ptr<EditItem> item) {
  bool closed = false;
  // Each call may cancel one level of sub-selection; at most kCloseAttempts tries, stopping at the
  // first that closes.
  for (int attempt = 0; attempt < kCloseAttempts && !closed; ++attempt) closed = CloseSelected();
  if (item) {
    EditItem* added = items_.AddObject(std::move(item));
    // An object that keeps refusing to close keeps its selection; the new item is added beside it.
    if (closed) items_.SetSelected(added);
  }
  // The group tree is rebuilt and everything redrawn even when no item was added.
  items_.RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

void Scene::ToggleHide() {
  items_.ToggleHide();
  ShowChangedScene();
}

Activity::MenuState Scene::HideState() {
  const EditItem* selected = items_.GetSelected();
  // Enabled only with a selection; checked when the selected object is excluded.
  return {.enabled = selected != nullptr, .checked = selected && selected->TestFlag(item_flags::kExcluded)};
}

void Scene::ToggleFlagA() {
  flagA_ = !flagA_;
  ShowChangedScene();
}

void Scene::ToggleFlagB() {
  flagB_ = !flagB_;
  ShowChangedScene();
}

void Scene::DeleteAllObjects() {
  items_.DeleteAllObjects();
  // The views reset once the list is empty.
  ResetViews();
}

// These edit operations travel as command lines through the router rather than acting directly.
void Scene::Undo() { SendLine("!Scene:Edit:Undo"); }
void Scene::Copy() { SendLine("!Scene:Edit:Copy"); }
void Scene::Cut() { SendLine("!Scene:Edit:Cut"); }
void Scene::Paste() { SendLine("!Scene:Edit:Paste"); }
void Scene::MirrorPaste() { SendLine("!Scene:Edit:MirrorPaste"); }

void Scene::DeleteSelected() {
  items_.DeleteSelected();
  items_.RebuildGroupTree();
  ShowChangedScene();
}

// The backdrop change only needs the scene redrawn.
void Scene::ToggleOverlayBackdrop() {
  overlayBackdrop_ = !overlayBackdrop_;
  AddRedrawFlags(redraw::kScene);
  RequestRender();
}

// The line's handler is expected to reach AddNewGroup, which does the work.
void Scene::NewGroup(bool merge) { SendLine("!Scene:NewGroup:" + BoolToString(merge)); }

void Scene::AddNewGroup(bool merge) {
  // merge picks a MergeGroup, otherwise a HelperGroup.
  std::unique_ptr<EditItem> group = merge ? std::make_unique<MergeGroup>() : std::make_unique<HelperGroup>();
  // A group without a number could not be anybody's parent; AddObject numbers it.
  items_.SetSelected(items_.AddObject(std::move(group)));
  RequestRender();
  items_.RebuildGroupTree();
}

void Scene::SetCreateMode(int mode) {
  // The close result is ignored: the mode changes even when the selected object refused to close.
  CloseSelected();
  createMode_ = mode;
}

void Scene::SetDrawOption(int index, bool value) {
  // An option the verbs read travels as a line, so a recording replays the picks and selections it made.
  if (drawing_option::ChangesVerbs(index))
    SendLine(DrawOptionLine(index, value));
  else
    ApplyDrawOption(index, value);
}

std::string Scene::DrawOptionLine(int index, bool value) {
  // The index, a comma, then the value as BoolToString writes it.
  return "!Scene:SetDrawOption:" + IntToString(index) + "," + BoolToString(value);
}

void Scene::ApplyDrawOption(int index, bool value) {
  // An index outside the option table is ignored, with no redraw.
  if (index < 0 || index >= drawing_option::kCount) return;
  g_activityOptions.drawing[static_cast<size_t>(index)] = value;
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

// Toggling goes through SetDrawOption, so options that change verbs are sent as lines here too.
void Scene::ToggleDrawOption(int index) { SetDrawOption(index, !g_activityOptions.DrawingOption(index)); }

Activity::MenuState Scene::DrawOptionState(int index, bool inverted) {
  // inverted flips the check mark: an option that is off shows checked when inverted is true.
  return {.enabled = true, .checked = g_activityOptions.DrawingOption(index) != inverted};
}

// The M key's lines, so scripts record the menu item as they record the key.
void Scene::ToggleMakeSymmetrical() { SimulateKey('M'); }

Activity::MenuState Scene::MakeSymmetricalState() {
  const EditItem* selected = items_.GetSelected();
  // Enabled only with a selection; checked by the selected object's second flag.
  return {.enabled = selected != nullptr, .checked = selected && selected->HasFlag2()};
}

// The L key's lines, likewise.
void Scene::ToggleShowMirrorClone() { SimulateKey('L'); }

Activity::MenuState Scene::ShowMirrorCloneState() {
  const EditItem* selected = items_.GetSelected();
  // Checked by the selected object's first flag.
  return {.enabled = selected != nullptr, .checked = selected && selected->HasFlag1()};
}

void Scene::LoadMap(MapKind kind) {
  EditItem* selected = items_.GetSelected();
  // A line is sent only when there is a selection and ChooseTexture gives a path; the scene is
  // redrawn either way.
  if (const std::optional<std::string> path = selected ? selected->ChooseTexture(int(kind)) : std::nullopt)
    SendLine("!?SelectedObject:LoadMap:" + IntToString(int(kind)) + "," + *path);
  ShowChangedScene();
}

void Scene::PickColour(int kind) {
  EditItem* selected = items_.GetSelected();
  if (const std::optional<platform::RgbColour> chosen = selected ? selected->ChooseColour(kind) : std::nullopt) {
    // As the colour panel sets an object's colour: through the colour type of that colour, which then
    // returns to the one the panel shows.
    const int shown = paintBox_.ActiveColourType();
    SendLine("!PaintBox:SetActiveColourType:" + IntToString(kind));
    SendLine("!PaintBox:SetActiveColour:" + UIntToString(OpaqueArgb(*chosen)));
    SendLine("!PaintBox:SetActiveColourType:" + IntToString(shown));
  }
  ShowChangedScene();
}

void Scene::SetCurveShape(BeautifyKind kind) {
  // Unlike SmoothCurve and EditCurveDetails, reshaping asks for a redraw afterwards.
  if (EditItem* selected = items_.GetSelected()) selected->BeautifyAs(static_cast<int>(kind));
  ShowChangedScene();
}

void Scene::SmoothCurve() {
  if (EditItem* selected = items_.GetSelected()) selected->SmoothSelectedCurve();
}

void Scene::EditCurveDetails() {
  if (EditItem* selected = items_.GetSelected()) selected->RedrawSelectedCurve();
}

void Scene::PasteMaterial() {
  EditItem* selected = items_.GetSelected();
  // The material comes from the first slot object; both it and the selection need surfaces, or
  // only the redraw happens.
  EditItem* source = items_.FirstSlotObject();
  SurfaceObject* from = source && source->HasSurface() ? source->GetMesh() : nullptr;
  if (selected && selected->HasSurface() && from) {
    // The map slots a painting owns (base colour, Kelpa, highlight colour, shadow, warp) stay.
    selected->GetMesh()->CopyTextureSlots(from->GetTextureSlots(), false);
    // The map flags follow the source object along with its slots.
    selected->SetTextureMapFlags(source->GetTextureMapFlags());
  }
  ShowChangedScene();
}

void Scene::ReloadMaps() {
  // Without a selection this only redraws.
  if (EditItem* selected = items_.GetSelected()) selected->RestoreDefaultTextures();
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}

void Scene::Properties() { MarkAllViewsDirty(); }

std::string Scene::GetDescription() {
  // A selection's caption wins; otherwise the create mode names the action, and any other mode
  // reads "Create".
  if (EditItem* selected = items_.GetSelected()) return selected->GetCaption();
  switch (createMode_) {
    case create_mode::kLine:
      return "Create Line";
    case create_mode::kLathe:
      return "Create Lathe";
    case create_mode::kLoft:
      return "Create Loft";
    default:
      return "Create";
  }
}
