// An activity that records every operation the menu calls, for the command-map and activity tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/activity.h"
#include "tests/support/test_activity.h"

// Operations are recorded as "Name" or "Name(arguments)" (flags as 1 and 0) in `calls`; state
// queries go to `queries`. The operations with working defaults still run them. Drawing options are
// kept as the scene keeps them, so compound menu actions can be checked by their result.
class RecordingActivity : public test_support::TestActivity {
 public:
  // Every state query the menu makes, in order. They are kept apart from calls so tests can check
  // menu updates without mixing them with actions.
  std::vector<std::string> queries;
  // What HasSelection reports; tests set it directly.
  bool selected = false;
  // Ten draw options, all false at first. Any index outside 0 to 9 throws out_of_range through
  // at().
  std::array<bool, 10> drawOptions{};

  bool HasSelection() override { return selected; }
  // The qualified call runs Activity's own description, bypassing any override in TestActivity.
  std::string GetDescription() override { return Activity::GetDescription(); }
  // Records the call, for example "SetDrawOption(3,1)", and stores the value so a later
  // DrawOptionState reflects it.
  void SetDrawOption(int index, bool value) override {
    calls.push_back("SetDrawOption(" + std::to_string(index) + "," + Flag(value) + ")");
    drawOptions.at(static_cast<size_t>(index)) = value;
  }
  void ToggleDrawOption(int index) override {
    calls.push_back("ToggleDrawOption(" + std::to_string(index) + ")");
    // Flips the stored flag, so two toggles of the same index restore it.
    drawOptions.at(static_cast<size_t>(index)) = !drawOptions.at(static_cast<size_t>(index));
  }
  MenuState DrawOptionState(int index, bool inverted) override {
    queries.push_back("DrawOptionState(" + std::to_string(index) + "," + Flag(inverted) + ")");
    // Checked is the stored value XOR inverted, and enabled is always true. For example, option 2
    // set true and queried with inverted set gives checked false.
    return {.enabled = true, .checked = drawOptions.at(static_cast<size_t>(index)) != inverted};
  }

  // The name is recorded before the base startup runs. Any overridden operation the base calls
  // through virtual dispatch is therefore recorded after "Startup".
  void Startup() override {
    calls.push_back("Startup");
    Activity::Startup();
  }
  // Drawing, ticking and the operations down to AddItem only record their names and run no base
  // code; their arguments are ignored.
  void DrawBatches() override { calls.push_back("DrawBatches"); }
  void Tick() override { calls.push_back("Tick"); }
  void Notify(int32_t what) override { calls.push_back("Notify(" + std::to_string(what) + ")"); }
  void SetSelected(EditItem* /*item*/) override { calls.push_back("SetSelected"); }
  void TransformSelection(const platform::Matrix& /*m*/, const platform::Matrix* /*direction*/) override {
    calls.push_back("TransformSelection");
  }
  void GroupBounds(Vec3& /*minimum*/, Vec3& /*maximum*/) override { calls.push_back("GroupBounds"); }
  void AddItem(EditItem* /*item*/) override { calls.push_back("AddItem"); }
  // Both arguments are recorded in order, for example "SelectedPassThrough(1,2)".
  void SelectedPassThrough(int32_t a, int32_t b) override {
    calls.push_back("SelectedPassThrough(" + std::to_string(a) + "," + std::to_string(b) + ")");
  }
  void ToggleHide() override { calls.push_back("ToggleHide"); }
  MenuState HideState() override {
    queries.push_back("HideState");
    // Returns a default-constructed MenuState, whatever defaults that type gives.
    return {};
  }
  void ToggleFlagA() override { calls.push_back("ToggleFlagA"); }
  MenuState FlagAState() override {
    queries.push_back("FlagAState");
    return {};
  }
  bool ToggleGeneralFlag() override {
    calls.push_back("ToggleGeneralFlag");
    // The base toggle's result is passed back, so callers see the real outcome while the call is
    // still recorded.
    return Activity::ToggleGeneralFlag();
  }
  MenuState GeneralFlagState() override {
    queries.push_back("GeneralFlagState");
    // Recorded queries that delegate to Activity report the state the base keeps, so a toggle
    // followed by its query can be checked end to end.
    return Activity::GeneralFlagState();
  }
  void ToggleDrawEditCurves() override {
    calls.push_back("ToggleDrawEditCurves");
    Activity::ToggleDrawEditCurves();
  }
  MenuState DrawEditCurvesState() override {
    queries.push_back("DrawEditCurvesState");
    return Activity::DrawEditCurvesState();
  }
  bool ToggleSecondCurveFlag() override {
    calls.push_back("ToggleSecondCurveFlag");
    return Activity::ToggleSecondCurveFlag();
  }
  MenuState SecondCurveFlagState() override {
    queries.push_back("SecondCurveFlagState");
    return Activity::SecondCurveFlagState();
  }
  void SetRenderMode(RenderMode mode) override {
    // The mode is recorded as its integer value and then also applied through the base, so
    // RenderModeState reflects it.
    calls.push_back("SetRenderMode(" + std::to_string(int(mode)) + ")");
    Activity::SetRenderMode(mode);
  }
  MenuState RenderModeState(RenderMode mode) override {
    queries.push_back("RenderModeState(" + std::to_string(int(mode)) + ")");
    return Activity::RenderModeState(mode);
  }
  void ToggleRenderMode(RenderMode mode) override {
    calls.push_back("ToggleRenderMode(" + std::to_string(int(mode)) + ")");
    // Records the toggle, then lets the base change the render mode it keeps.
    Activity::ToggleRenderMode(mode);
  }
  // From here down to the end, operations without a base call only record themselves. State
  // queries return a default MenuState unless they delegate to Activity.
  void ApplyChildrenToMap() override { calls.push_back("ApplyChildrenToMap"); }
  void FlipCurrentView() override { calls.push_back("FlipCurrentView"); }
  void Command32838() override { calls.push_back("Command32838"); }
  void SetView(int viewNumber) override { calls.push_back("SetView(" + std::to_string(viewNumber) + ")"); }
  void FullWindowLayout() override { calls.push_back("FullWindowLayout"); }
  void ResetView() override { calls.push_back("ResetView"); }
  void LoadBackdrop() override { calls.push_back("LoadBackdrop"); }
  void FourViewLayout() override { calls.push_back("FourViewLayout"); }
  MenuState FourViewLayoutState() override {
    queries.push_back("FourViewLayoutState");
    return {};
  }
  void NewDocument() override { calls.push_back("NewDocument"); }
  void Command32773() override { calls.push_back("Command32773"); }
  MenuState Command32773State() override {
    queries.push_back("Command32773State");
    return {};
  }
  void Command32774() override { calls.push_back("Command32774"); }
  void Command32775() override { calls.push_back("Command32775"); }
  void Command32776() override { calls.push_back("Command32776"); }
  void OpenOlderFormat(bool flag) override { calls.push_back("OpenOlderFormat(" + Flag(flag) + ")"); }
  void SaveOlderFormat() override { calls.push_back("SaveOlderFormat"); }
  void ImportObj() override { calls.push_back("ImportObj"); }
  // The path is recorded verbatim. The call always reports success and opens nothing.
  bool OpenPath(const std::string& path) override {
    calls.push_back("OpenPath(" + path + ")");
    return true;
  }
  void ToggleFlagB() override { calls.push_back("ToggleFlagB"); }
  MenuState FlagBState() override {
    queries.push_back("FlagBState");
    return {};
  }
  void Command32780() override { calls.push_back("Command32780"); }
  MenuState Command32780State() override {
    queries.push_back("Command32780State");
    return {};
  }
  void Command32781() override { calls.push_back("Command32781"); }
  void Command32782() override { calls.push_back("Command32782"); }
  void SelectedOperation() override { calls.push_back("SelectedOperation"); }
  void Command32786() override { calls.push_back("Command32786"); }
  void Command32787() override { calls.push_back("Command32787"); }
  void Command32789() override { calls.push_back("Command32789"); }
  void Command32788() override { calls.push_back("Command32788"); }
  void Undo() override { calls.push_back("Undo"); }
  void Command32790() override { calls.push_back("Command32790"); }
  void Command32791() override { calls.push_back("Command32791"); }
  void Command32792() override { calls.push_back("Command32792"); }
  void Export() override { calls.push_back("Export"); }
  // Enum kinds such as MapKind and BeautifyKind are recorded as integers.
  void LoadMap(MapKind kind) override { calls.push_back("LoadMap(" + std::to_string(int(kind)) + ")"); }
  void PickColour(int kind) override { calls.push_back("PickColour(" + std::to_string(kind) + ")"); }
  void Properties() override { calls.push_back("Properties"); }
  void LoadBackdropImage(int viewNumber) override {
    calls.push_back("LoadBackdropImage(" + std::to_string(viewNumber) + ")");
  }
  void ToggleOverlayBackdrop() override { calls.push_back("ToggleOverlayBackdrop"); }
  MenuState OverlayBackdropState() override {
    queries.push_back("OverlayBackdropState");
    return {};
  }
  void MaterialEditor() override { calls.push_back("MaterialEditor"); }
  MenuState MaterialEditorState(int mode) override {
    queries.push_back("MaterialEditorState(" + std::to_string(mode) + ")");
    return {};
  }
  // Boolean arguments appear as 1 or 0 through Flag, for example "NewGroup(1)".
  void NewGroup(bool merge) override { calls.push_back("NewGroup(" + Flag(merge) + ")"); }
  void SetCreateMode(int mode) override { calls.push_back("SetCreateMode(" + std::to_string(mode) + ")"); }
  MenuState CreateModeState(int mode) override {
    queries.push_back("CreateModeState(" + std::to_string(mode) + ")");
    return {};
  }
  void DeleteSelected() override { calls.push_back("DeleteSelected"); }
  void Copy() override { calls.push_back("Copy"); }
  void Cut() override { calls.push_back("Cut"); }
  void Paste() override { calls.push_back("Paste"); }
  void MirrorPaste() override { calls.push_back("MirrorPaste"); }
  void PasteMaterial() override { calls.push_back("PasteMaterial"); }
  void ToggleMakeSymmetrical() override { calls.push_back("ToggleMakeSymmetrical"); }
  MenuState MakeSymmetricalState() override {
    queries.push_back("MakeSymmetricalState");
    return {};
  }
  void ToggleShowMirrorClone() override { calls.push_back("ToggleShowMirrorClone"); }
  MenuState ShowMirrorCloneState() override {
    queries.push_back("ShowMirrorCloneState");
    return {};
  }
  void ReloadMaps() override { calls.push_back("ReloadMaps"); }
  void ObjectMenu(int32_t argument) override { calls.push_back("ObjectMenu(" + std::to_string(argument) + ")"); }
  void SetCurveShape(BeautifyKind kind) override {
    calls.push_back("SetCurveShape(" + std::to_string(int(kind)) + ")");
  }
  void SketchOnMap(MapKind kind) override { calls.push_back("SketchOnMap(" + std::to_string(int(kind)) + ")"); }
  void SavePaintedImage() override { calls.push_back("SavePaintedImage"); }
  void SetPaintColour() override { calls.push_back("SetPaintColour"); }
  void SetRadius() override { calls.push_back("SetRadius"); }
  void CancelPainting() override { calls.push_back("CancelPainting"); }
  void OpenDocument(bool replace) override { calls.push_back("OpenDocument(" + Flag(replace) + ")"); }
  // Always reports false and writes nothing, so any caller's handling of a failed save can be
  // exercised.
  bool SaveDocument() override {
    calls.push_back("SaveDocument");
    return false;
  }
  void EditCurveDetails() override { calls.push_back("EditCurveDetails"); }
  void SmoothCurve() override { calls.push_back("SmoothCurve"); }

 private:
  // Turns a flag into the "1" or "0" used in every recorded entry.
  static std::string Flag(bool value) { return value ? "1" : "0"; }
};
