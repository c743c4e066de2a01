// The receiver of the menu bar: the managers every subsystem reaches through global pointers and the
// virtual operations the menu commands call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/undo_manager.h"
#include "core/vec3.h"
#include "platform/host/host.h"
#include "platform/math/types.h"

class EditItem;

namespace platform {
class Device;
}

// What the menu shows of the selected object's render options.
struct SelectedObjectOptions {
  bool hasSurface = false;
  // Flag 0x40.
  bool hidden = false;
  // Bit 0 fog, bit 1 glow, bit 2 double sided.
  uint32_t renderFlags = 0;
};

// Calls the activity and its menu commands make into the application, the GUI manager, the views,
// the input handler and the scene. Each owner installs its own when it is built; an empty seam means
// its owner does not exist yet, and the step is skipped (queries answer "no"). The activity installs
// those of the application (through g_pKelpaApp) and of its own input handler itself.
struct ActivitySeams {
  // The application: draw a frame at the next idle pass.
  std::function<void()> requestRender;
  // The GUI manager.
  std::function<void(uint32_t flags)> setRedrawFlags;
  std::function<void()> renderGui;
  std::function<void(int layout)> setViewLayout;
  std::function<void()> saveScreenshot;
  // The views: the first visible camera whose viewport holds the mouse becomes the current view, and
  // the pending view markers take its number.
  std::function<void()> updateCurrentView;
  // The views' dirty marks.
  std::function<void()> markAllViewsDirty;
  std::function<void()> clearViewDirty;
  // The input handler: a menu item that stands for a key, the check state of such an item, and the
  // panels-shown flag of the expert interface. The activity installs the first two for its own input
  // handler.
  std::function<void(unsigned virtualKey)> simulateKey;
  std::function<bool(unsigned virtualKey)> keyItemChecked;
  std::function<void(bool shown)> setPanelsShown;
  // The scene.
  std::function<void()> deleteAllObjects;
  std::function<bool()> selectedHasOwner;
  std::function<bool()> selectedIsQuadMesh;
  std::function<std::optional<SelectedObjectOptions>()> selectedObjectOptions;
  // The application: close the main frame (which asks to save first) and show the help contents.
  std::function<void()> closeMainFrame;
  std::function<void()> showHelpContents;
};

// Abstract: the one concrete activity is the scene. Constructing it builds the input handler, the
// command router and the undo manager and publishes them; destroying it takes them down in reverse
// order. The menu operations have empty defaults unless their comment says otherwise; state
// operations answer the menu item's enabled and check state.
class Activity {
 public:
  using MenuState = platform::MenuItemState;

  Activity();
  virtual ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  ActivitySeams& Seams() { return seams_; }
  InputHandler& Input() { return input_; }
  CommandRouter& Router() { return router_; }
  UndoManager& GetUndoManager() { return undoManager_; }

  // Before each frame: the current view under the mouse, then the per-frame step.
  void PrepareFrame();
  // Between begin-scene and end-scene the GUI draws; the views' dirty marks are cleared in every case.
  // True when a frame was drawn.
  bool DrawFrame(platform::Device& device);
  void RequestRedraw();
  // Colour dialog preset with the background colour; a changed choice becomes the opaque background.
  void ChooseBackgroundColour();

  // Registers the undo manager with the router.
  virtual void Startup();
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
  virtual void SetRenderMode(int mode);
  virtual MenuState RenderModeState(int mode);
  // The render mode becomes 0 when it equals `mode`, else `mode`; full redraw and a render.
  virtual void ToggleRenderMode(int mode);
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
  // A document or a script named on the program's command line.
  virtual void OpenPath(const std::string& /*path*/) {}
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
  virtual void Undo() {}
  virtual void Command32790() {}
  virtual void Command32791() {}
  virtual void Command32792() {}
  virtual void Export() {}
  virtual void LoadMap(int /*kind*/) {}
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
  virtual void SetCurveShape(int /*kind*/) {}
  virtual void SketchOnMap(int /*kind*/) {}
  virtual void SavePaintedImage() {}
  virtual void SetPaintColour() {}
  virtual void SetRadius() {}
  virtual void CancelPainting() {}
  virtual void OpenDocument(bool /*replace*/) {}
  // True only when the document was saved (the exit prompt stays open otherwise).
  virtual bool SaveDocument() { return false; }
  virtual void EditCurveDetails() {}
  virtual void SmoothCurve() {}

  // Through the seams; nothing when the owner does not exist yet.
  void RequestRender();
  void SetRedrawFlags(uint32_t flags);
  void MarkAllViewsDirty();

 private:
  // A menu item that stands for a key presses and releases it, so keys acting on either edge work.
  void SimulateKey(unsigned virtualKey);
  // Tab is checked while the panels are hidden, F1 to F7 while their panel is shown.
  bool KeyItemChecked(unsigned virtualKey);

  ActivitySeams seams_;
  InputHandler input_;
  CommandRouter router_;
  UndoManager undoManager_;
  // Set while SetRenderMode's line is in flight.
  bool sendingRenderMode_ = false;
};

// The managers of the one activity; null while there is none.
extern InputHandler* g_pInputHandler;
extern UndoManager* g_pUndoManager;
