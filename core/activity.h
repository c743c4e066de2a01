// The receiver of the menu bar: the managers every subsystem reaches through global pointers and the
// virtual operations the menu commands call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/activity_options.h"
#include "core/beautify_kind.h"
#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/texture_slots.h"
#include "core/undo_manager.h"
#include "platform/geometry/vec3.h"
#include "platform/host/host.h"
#include "platform/math/types.h"

class EditItem;

namespace platform {
class Device;
}

// What a drawn stroke creates when the Create tools take it, as the context menu chooses.
namespace create_mode {
inline constexpr int kLine = 0;
inline constexpr int kLathe = 1;
inline constexpr int kLoft = 2;
}  // namespace create_mode

// What the menu shows of the selected object's render options.
struct SelectedObjectOptions {
  bool hasSurface = false;
  // The item flag item_flags::kExcluded.
  bool hidden = false;
  // RenderFlag bits.
  uint32_t renderFlags = 0;
};

// Abstract: the one concrete activity is the scene. Constructing it builds the input handler, the
// command router and the undo manager and publishes them; destroying it takes them down in reverse
// order. The menu operations have empty defaults unless their comment says otherwise; state
// operations answer the menu item's enabled and check state.
//
// The activity is what the application, the input handler, the undo ring, the router and the frame
// ask of the program above the core: the scene answers those it cannot answer itself (the pure
// operations below), so a missing answer does not compile.
class Activity : public AppClient,
                 public InputContext,
                 public UndoContext,
                 public IndirectTargets,
                 public ScriptSession,
                 public MenuCommands {
 public:
  using MenuState = platform::MenuItemState;

  Activity();
  virtual ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  InputHandler& Input() { return input_; }
  CommandRouter& Router() { return router_; }
  UndoManager& GetUndoManager() { return undoManager_; }

  // Before each frame: the current view under the mouse, then the per-frame step.
  void PrepareFrame() final;
  // Between begin-scene and end-scene the GUI draws; the views' dirty marks are cleared in every case.
  // True when a frame was drawn.
  bool DrawFrame(platform::Device& device) final;
  // The command map: the menu bar's items and accelerators.
  bool ExecuteMenuCommand(int id) final;
  platform::MenuItemState MenuCommandState(int id) final;
  // A menu item that stands for a key presses and releases it, so keys acting on either edge work.
  void SimulateKey(unsigned virtualKey);
  // Tab is checked while the panels are hidden, F1 to F7 while their panel is shown.
  bool KeyItemChecked(unsigned virtualKey);
  void RequestRedraw();
  // Colour dialog preset with the background colour; a changed choice becomes the opaque background.
  void ChooseBackgroundColour();

  // What only the concrete activity can do: draw the interface, place and draw the views, and answer
  // questions about the selection.
  virtual void RenderInterface(platform::Device& device) = 0;
  virtual void SetViewLayout(int layout) = 0;
  virtual void SaveScreenshot() = 0;
  // The first visible view whose viewport holds the mouse becomes the current view.
  virtual void UpdateCurrentView() = 0;
  virtual void DeleteAllObjects() = 0;
  virtual bool SelectedHasOwner() = 0;
  virtual bool SelectedIsQuadMesh() = 0;
  // None without a selection.
  virtual std::optional<SelectedObjectOptions> SelectedOptions() = 0;

  // Registers the undo manager with the router.
  void Startup() override;
  virtual void FrameStep() = 0;
  virtual void RenderAll() = 0;
  // Five arguments whose meaning belongs to the concrete activity.
  virtual void RenderExtra(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
  virtual void DrawBatches() {}
  virtual void Tick() {}
  virtual void Notify(int32_t /*what*/) {}
  virtual void SetSelected(EditItem* /*item*/) {}
  virtual void TransformSelection(const platform::Matrix& /*m*/, const platform::Matrix* /*direction*/) {}
  virtual void GroupBounds(Vec3& /*minimum*/, Vec3& /*maximum*/) {}
  virtual void AddItem(EditItem* /*item*/) {}
  virtual void SelectedPassThrough(int32_t /*a*/, int32_t /*b*/) {}
  virtual void ToggleHide() {}
  virtual MenuState HideState() { return {}; }
  virtual void ToggleFlagA() {}
  virtual MenuState FlagAState() { return {}; }
  // Inverts the general toggle; answers its new value.
  virtual bool ToggleGeneralFlag();
  virtual MenuState GeneralFlagState();
  // Inverts the edit-curve drawing, requests a render and redraws the scene content.
  virtual void ToggleDrawEditCurves();
  virtual MenuState DrawEditCurvesState();
  virtual bool ToggleSecondCurveFlag();
  virtual MenuState SecondCurveFlagState();
  // Sends "!Scene:RenderMode:" + mode through the router, so scripts record it. The scene's verb must
  // answer with ToggleRenderMode; a verb that calls back here is applied directly, never resent.
  virtual void SetRenderMode(RenderMode mode);
  virtual MenuState RenderModeState(RenderMode mode);
  // The render mode becomes Best when it equals `mode`, else `mode`; full redraw and a render.
  virtual void ToggleRenderMode(RenderMode mode);
  virtual void ApplyChildrenToMap() {}
  // Turns the current view's camera to the opposite side (with the view cameras).
  virtual void FlipCurrentView() {}
  virtual void Command32838() {}
  virtual void SetView(int /*viewNumber*/) {}
  virtual void FullWindowLayout() {}
  // Returns the current view's camera to its start values (with the view cameras).
  virtual void ResetView() {}
  // Loads a backdrop for the current view (with the view cameras).
  virtual void LoadBackdrop() {}
  virtual void FourViewLayout() {}
  virtual MenuState FourViewLayoutState() { return {}; }
  virtual void NewDocument() {}
  virtual void Command32773() {}
  virtual MenuState Command32773State() { return {}; }
  virtual void Command32774() {}
  virtual void Command32775() {}
  virtual void Command32776() {}
  virtual void OpenOlderFormat(bool /*flag*/) {}
  virtual void SaveOlderFormat() {}
  virtual void ImportObj() {}
  // A document or a script named on the program's command line; false when it could not be read whole.
  bool OpenPath(const std::string& /*path*/) override { return false; }
  virtual void ToggleFlagB() {}
  virtual MenuState FlagBState() { return {}; }
  virtual void Command32780() {}
  virtual MenuState Command32780State() { return {}; }
  virtual void Command32781() {}
  virtual void Command32782() {}
  virtual void SelectedOperation() {}
  virtual void Command32786() {}
  virtual void Command32787() {}
  virtual void Command32789() {}
  virtual void Command32788() {}
  void Undo() override {}
  virtual void Command32790() {}
  virtual void Command32791() {}
  virtual void Command32792() {}
  virtual void Export() {}
  virtual void LoadMap(MapKind /*kind*/) {}
  virtual void PickColour(int /*kind*/) {}
  virtual void Properties() {}
  virtual void LoadBackdropImage(int /*viewNumber*/) {}
  virtual void ToggleOverlayBackdrop() {}
  virtual MenuState OverlayBackdropState() { return {}; }
  virtual void MaterialEditor() {}
  virtual MenuState MaterialEditorState(int /*mode*/) { return {}; }
  virtual void NewGroup(bool /*merge*/) {}
  virtual void SetCreateMode(int /*mode*/) {}
  virtual MenuState CreateModeState(int /*mode*/) { return {}; }
  virtual void SetDrawOption(int /*index*/, bool /*value*/) {}
  virtual void ToggleDrawOption(int /*index*/) {}
  virtual MenuState DrawOptionState(int /*index*/, bool /*inverted*/) { return {}; }
  virtual void DeleteSelected() {}
  virtual void Copy() {}
  virtual void Cut() {}
  virtual void Paste() {}
  virtual void MirrorPaste() {}
  virtual void PasteMaterial() {}
  virtual void ToggleMakeSymmetrical() {}
  virtual MenuState MakeSymmetricalState() { return {}; }
  virtual void ToggleShowMirrorClone() {}
  virtual MenuState ShowMirrorCloneState() { return {}; }
  virtual void ReloadMaps() {}
  virtual bool HasSelection() { return false; }
  virtual std::string GetDescription() { return "Activity"; }
  virtual void ObjectMenu(int32_t /*argument*/) {}
  virtual void SetCurveShape(BeautifyKind /*kind*/) {}
  virtual void SketchOnMap(MapKind /*kind*/) {}
  virtual void SavePaintedImage() {}
  virtual void SetPaintColour() {}
  virtual void SetRadius() {}
  virtual void CancelPainting() {}
  virtual void OpenDocument(bool /*replace*/) {}
  // True only when the document was saved (the exit prompt stays open otherwise).
  bool SaveDocument() override { return false; }
  virtual void EditCurveDetails() {}
  virtual void SmoothCurve() {}

 private:
  InputHandler input_;
  CommandRouter router_;
  UndoManager undoManager_;
  // Set while SetRenderMode's line is in flight.
  bool sendingRenderMode_ = false;
};
