// The scene: the one activity, the document root and the command target "Scene".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/activity.h"
#include "core/command_target.h"
#include "core/thumbnail_capture.h"
#include "core/view_types.h"
#include "gui/interface_managers.h"
#include "modelling/objects/scene_items.h"
#include "render/painting/paint_box.h"
#include "render/views/view.h"
#include "render/views/view_scene.h"
#include "scene/documents/document_io.h"

class EditItem;
class PrimitiveBatch;

// Owns the object list and the interface managers, answers the menu bar, the command lines addressed to
// "Scene" and the file operations, and hands its objects to the views. Made with the application and
// destroyed with it; Startup runs once the device exists.
class Scene : public Activity, public CommandTarget, public ViewScene, public InterfaceContext, public PaintBoxScene {
 public:
  static constexpr const char* kClearPrompt = "Clear current model and start with an empty scene?";
  static constexpr const char* kDeletePrompt = "Delete Selected Model?";
  static constexpr const char* kDocumentFilter = "KLP (*.klp) |*.KLP|All Files (*.*) |*.*||";
  static constexpr const char* kOldFormatFilter = "KLP (*.klp) |*.klp|All Files (*.*) |*.*||";
  // Close attempts of AddItem before the clone is added without changing the selection.
  static constexpr int kCloseAttempts = 8;

  // The texture table holds every map the scene's objects, views and paint box show.
  explicit Scene(TextureNames& textures);
  ~Scene() override;

  SceneItems& Items() override { return items_; }
  TextureNames& Textures() override { return textures_; }
  InterfaceManagers& Interface() { return interface_; }
  PaintBox& Painter() { return paintBox_; }
  // What a saved document's thumbnail is taken from.
  BackBufferSource& BackBuffer() { return backBuffer_; }
  const SceneItems& Items() const { return items_; }
  // The folder document dialogs start in and relative names are resolved against.
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }
  void SetProgramFolder(std::filesystem::path folder) { programFolder_ = std::move(folder); }

  // CommandTarget: the verbs of the scene.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "Scene"; }

  // Documents.
  void NewScene();
  // Open (replace) or merge a document chosen in a file dialog.
  void OpenDialog(bool replace);
  // True only when the document was written.
  bool SaveDialog();
  // A path from the command line: ".klp" opens a document, ".txt" plays a script; the scene is cleared
  // first. False when the document or script could not be read whole.
  bool OpenByName(const std::string& path);
  // Replaces the model with the file's, when anything could be read. True when the file was a chunked
  // document; otherwise it was read as the older flat format.
  bool OpenDocumentFile(const std::filesystem::path& path);
  // Merges the document at `path` into the scene, renumbering what it brings.
  void MergeDocumentFile(const std::filesystem::path& path);
  // True when written; a failure is reported to the user and the previous file is left as it was.
  bool SaveDocument(const std::filesystem::path& path);
  // Reads an older flat document into the scene, replacing the model or merged into it; the model
  // changes only when something was read. False when the file could not be opened.
  bool ReadOldFormat(const std::filesystem::path& path, bool replace = false);
  bool SaveOldFormat(const std::filesystem::path& path);
  void ImportOldDialog(bool replace);
  void SaveOldDialog();

  // Activity.
  void Startup() override;
  void FrameStep() override;
  void RenderAll() override {}
  void RenderExtra(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void SetSelected(EditItem* item) override { items_.SetSelected(item); }
  void TransformSelection(const platform::Matrix& m, const platform::Matrix* direction) override;
  void AddItem(EditItem* item) override;
  void ToggleHide() override;
  MenuState HideState() override;
  void ToggleFlagA() override;
  MenuState FlagAState() override { return {.enabled = true, .checked = flagA_}; }
  void ToggleFlagB() override;
  MenuState FlagBState() override { return {.enabled = true, .checked = flagB_}; }
  void FlipCurrentView() override;
  void SetView(int viewNumber) override;
  void ResetView() override;
  void LoadBackdrop() override;
  void LoadBackdropImage(int viewNumber) override;
  void FullWindowLayout() override { SetLayoutMode(layout_mode::kFullWindow); }
  void FourViewLayout() override { SetLayoutMode(layout_mode::kFourViews); }
  MenuState FourViewLayoutState() override {
    return {.enabled = true, .checked = layoutMode_ == layout_mode::kFourViews};
  }
  void MaterialEditor() override {
    SetLayoutMode(layoutMode_ == layout_mode::kMaterialEditor ? layout_mode::kFourViews : layout_mode::kMaterialEditor);
  }
  MenuState MaterialEditorState(int mode) override { return {.enabled = true, .checked = layoutMode_ == mode}; }
  void NewDocument() override { NewScene(); }
  void OpenOlderFormat(bool replace) override { ImportOldDialog(replace); }
  void SaveOlderFormat() override { SaveOldDialog(); }
  bool OpenPath(const std::string& path) override { return OpenByName(path); }
  // "Import OBJ...": a chosen OBJ file becomes a new quad mesh (scene/scene_exchange.cpp).
  void ImportObj() override;
  // "Export...": the scene written as OBJ, 3DS or X, by the chosen file's extension.
  void Export() override;
  void OpenDocument(bool replace) override { OpenDialog(replace); }
  bool SaveDocument() override { return SaveDialog(); }
  void Undo() override;
  void Copy() override;
  void Cut() override;
  void Paste() override;
  void MirrorPaste() override;
  void DeleteSelected() override;
  void ToggleOverlayBackdrop() override;
  MenuState OverlayBackdropState() override { return {.enabled = true, .checked = overlayBackdrop_}; }
  void NewGroup(bool merge) override;
  void SetCreateMode(int mode) override;
  MenuState CreateModeState(int mode) override { return {.enabled = true, .checked = createMode_ == mode}; }
  void SetDrawOption(int index, bool value) override;
  void ToggleDrawOption(int index) override;
  MenuState DrawOptionState(int index, bool inverted) override;
  void ToggleMakeSymmetrical() override;
  MenuState MakeSymmetricalState() override;
  void ToggleShowMirrorClone() override;
  MenuState ShowMirrorCloneState() override;
  void LoadMap(MapKind kind) override;
  void PickColour(int kind) override;
  void SetCurveShape(BeautifyKind kind) override;
  void SmoothCurve() override;
  void EditCurveDetails() override;
  // The first clipboard item's material (detail, light and highlight maps, colours) and render options.
  void PasteMaterial() override;
  void ReloadMaps() override;
  // The selected object has no properties operation of its own: the views are marked.
  void Properties() override;
  // Sketching on the selected object's maps, and the children projected into the sketch.
  void SketchOnMap(MapKind kind) override;
  void SavePaintedImage() override;
  void SetPaintColour() override;
  void CancelPainting() override;
  void ApplyChildrenToMap() override;
  bool HasSelection() override { return items_.HasSelection(); }
  std::string GetDescription() override;
  void RenderInterface(platform::Device& device) override;
  void SetViewLayout(int layout) override;
  void SaveScreenshot() override;
  void UpdateCurrentView() override;
  // Every object goes; the views return to four with their start cameras.
  void DeleteAllObjects() override;
  bool SelectedHasOwner() override { return items_.GetSelectedOwner() != nullptr; }
  bool SelectedIsQuadMesh() override;
  std::optional<SelectedObjectOptions> SelectedOptions() override;

  // AppClient.
  void RegenerateSelected() override;
  void InvalidateDeviceObjects() override;
  void RestoreDeviceObjects() override;

  // InputContext.
  bool IsPanelHidden(int panel) override;
  bool ArePanelsHidden() override;
  bool IsOverPanels(platform::Point point) override;
  bool ExpertGui() override;
  void UpdateCursor(platform::Point point) override;
  void ShowToolTip(platform::Point point) override;
  void HideToolTip() override;
  InputListener* ListenerAt(platform::Point point) override;
  std::optional<uint32_t> SelectedObjectFlags() override;
  PaintControls& Painting() override { return paintBox_; }

  // UndoContext.
  StreamItem* SelectedObject() override { return items_.GetSelected(); }
  std::vector<StreamItem*> SelectionObjects() override;
  void ItemRestored(StreamItem& item) override;
  void AddStoredItem(File& storedForm) override;
  void RemoveItemByNumber(int32_t itemNumber) override;
  void WriteImagePixels(uint32_t imageSlot, std::span<const std::byte> pixels) override;

  // IndirectTargets.
  CommandTarget* ResolveIndirect(IndirectTarget kind) override;
  CommandTarget* FindViewByName(std::string_view viewName) override;

  // ScriptSession (scene/script_state.cpp): the tool, the paint box's brushes and colours, the warp size
  // and the options verbs read.
  std::vector<std::string> StateLines() override;
  void RestartRandomNumbers() override;

  // InterfaceContext.
  ToolSelection Selection() override;
  int CursorKindAt(platform::Point point) override;
  InterfaceLayout& Arrangement() override { return interface_.Gui(); }

  // PaintBoxScene.
  BrushFamily CurrentBrushFamily() override;
  void SelectPaintTool() override;
  void BringMapViewIntoLayout(int mapKind) override;
  std::optional<CameraFrame> PerspectiveFrame() const override;
  std::optional<CameraFrame> CameraViewFrame() const override;

  // ViewScene.
  void DrawObjects(platform::Device& device, int pass, bool selectedOnly) override;
  bool BackgroundOverlay() const override { return overlayBackdrop_; }
  std::optional<Vec3> NamedObjectCentre(std::string_view name) const override;
  const GeometryBuffer* SelectedSurface() const override;

  // State the verbs and the tools read.
  int SelectMode() const { return selectMode_; }
  int WidgitMode() const { return items_.WidgetRunning() ? 1 : 0; }
  std::pair<int32_t, int32_t> WidgitParams() const { return widgitParams_; }
  Vec3 SelectOrigin() const { return selectOrigin_; }
  bool KeepSelection() const { return keepSelection_; }
  bool WarpSizing() const { return warpSizing_; }
  Vec3 WarpStart() const { return warpStart_; }
  float WarpSize() const { return items_.GetWarpSize(); }
  int LayoutMode() const { return layoutMode_; }
  int CreateMode() const { return createMode_; }

 private:
  // The interface skin from the data folder, when the device exists and the bitmaps are found.
  void LoadSkin();
  // Writes the document type and the thumbnail extractor into the settings store; reads the base path.
  void RegisterDocumentType();
  // The file dialog of the document operations; the chosen path is stored as the last document.
  std::optional<std::filesystem::path> ChooseDocument(const char* title, bool save, const char* filter);
  // How a file is read into an object list.
  using DocumentFileReader = Result<DocumentRead> (*)(SceneItems&, const std::filesystem::path&);
  // Reads the file into a list of its own and reports what went wrong; only when something was read does
  // it replace the model (`replace`) or merge into it, renumbered, and the selection is cleared.
  Result<DocumentRead> LoadDocument(const std::filesystem::path& path, DocumentFileReader read, bool replace);
  // Shows what went wrong reading `path`, when anything did.
  void ReportRead(const std::filesystem::path& path, const Result<DocumentRead>& result);
  void ReportSaveFailure(const std::filesystem::path& path, const std::string& reason);
  // Every view dirty, all redraw flags and a frame.
  void ShowChangedScene();
  // Closes the selected object, appends `item` (when there is one) and selects it, then shows the change.
  void AddClosingSelection(std::unique_ptr<EditItem> item);
  // The frame's curves: every item's, the stroke being drawn and the warp-size circles.
  void DrawCurvePass(PrimitiveBatch& lines);
  // The brush of the widget tool in use: its fall-off shows on the curve being dragged.
  Vec3 CurrentWidgetBrush();
  // 0 four views, 1 the marked view (else the perspective view) alone, 2 it in the material editor's place.
  void SetLayoutMode(int mode);
  // Four views, each with its start camera.
  void ResetViews();
  // The render target cleared to the background colour in a scene of its own.
  void ClearToBackground();
  // The one visible view whose camera carries the one-view mark, else the perspective view.
  View* MarkedView();
  // The one visible view under the mouse, if there is exactly one.
  std::optional<int> CurrentVisibleView();
  // "Close:Object": true when the selected object agreed and was deselected.
  bool CloseSelected();
  // "NewGroup": a group (a merge group with `merge`) at the end of the list, selected.
  void AddNewGroup(bool merge);
  // The line that sets a drawing option, and what it does.
  static std::string DrawOptionLine(int index, bool value);
  void ApplyDrawOption(int index, bool value);
  void SendLine(const std::string& line);

  // The verbs of "Scene", one handler each, found in HandleCommand's table. A verb of fixed words is given
  // them without blanks; the others are given their value as it came.
  // Files, scripts, layers and options (scene/scene_verbs.cpp).
  void ScriptVerb(const std::string& operation);
  void BackgroundVerb(const std::string& operation);
  void FileVerb(const std::string& operation);
  void ShowLayerVerb(const std::string& layer);
  void HideLayerVerb(const std::string& layer);
  void SetLayerShown(const std::string& layer, bool shown);
  // "ImportObj": the OBJ file becomes a new quad mesh (scene/scene_exchange.cpp).
  void ImportObjVerb(const std::string& path);
  void SetNameCountVerb(const std::string& kindAndCount);
  void SetDrawOptionVerb(const std::string& indexAndValue);
  void SetDefaultMapVerb(const std::string& kindAndPath);
  void RenderModeVerb(const std::string& mode);
  // Making, converting, deleting, closing and copying objects (scene/scene_object_verbs.cpp).
  void CreateVerb(const std::string& kind);
  // "Lathe", "Loft" or "Line" from the scratch curve, when it has at least two points.
  void CreateFromScratchCurve(const std::string& kind);
  // Numbers a new item, pushes its undo step, appends it, selects it and rebuilds the group tree.
  void AddCreated(std::unique_ptr<EditItem> item);
  void NewGroupVerb(const std::string& merge);
  void MeshVerb(const std::string& operation);
  void ConvertSelectedToMesh();
  void DeleteVerb(const std::string& what);
  void DeleteSelectedVerb();
  void CloseVerb(const std::string& what);
  void EditVerb(const std::string& operation);
  // Picking and selecting (scene/scene_selection_verbs.cpp).
  void SetSelectOriginVerb(const std::string& point);
  void SelectEditItemVerb(const std::string& point);
  void SelectEditCurveVerb(const std::string& point);
  void Select(const std::string& mode);
  void SelectItemVerb(const std::string& id);
  void SetParentVerb(const std::string& id);
  // The widget and warp drags (scene/scene_widget_verbs.cpp).
  void SetRotationAxisVerb(const std::string& axis);
  void SetTransformCentreVerb(const std::string& centre);
  void SetWidgitParamsVerb(const std::string& params);
  void WidgitVerb(const std::string& step);
  // "Widgit:Prepare": the widget starts; a quad mesh weighs its vertices with the brush of the family the
  // line names ("PrepareMove", "PrepareRotate"), or for a bare "Prepare" with the current tool's.
  void PrepareWidget(const std::string& mode);
  void WarpVerb(const std::string& step);
  void WarpStartVerb(const std::string& point);
  void WarpSizeVerb(const std::string& point);

  // The back buffer of whatever device exists when a document is saved: none before the first paint, after
  // the device was lost, or headless without GL.
  class DeviceBackBufferSource : public BackBufferSource {
   public:
    bool ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) override;
  };

  TextureNames& textures_;
  // Made before the paint box, whose brush records it keeps to ask later.
  SceneItems items_{paintBox_};
  InterfaceManagers interface_;
  PaintBox paintBox_{*this};
  DeviceBackBufferSource backBuffer_;
  std::filesystem::path programFolder_;
  Vec3 selectOrigin_;
  int selectMode_ = 0;
  std::pair<int32_t, int32_t> widgitParams_{0, 0};
  bool keepSelection_ = false;
  bool warpSizing_ = false;
  Vec3 warpStart_;
  int layoutMode_ = layout_mode::kFourViews;
  bool flagA_ = false;
  bool flagB_ = false;
  int createMode_ = create_mode::kLathe;
  bool overlayBackdrop_ = false;
};
