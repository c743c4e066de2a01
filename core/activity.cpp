// The receiver of the menu bar: the managers and the default menu operations.
#include "core/activity.h"

#include "core/activity_options.h"
#include "core/app_commands.h"
#include "core/command_map.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "platform/gfx/device.h"
#include "platform/host/dialogs.h"
#include "platform/host/virtual_keys.h"

// Both start null. Nothing in this file assigns them.
InputHandler* g_pInputHandler = nullptr;
UndoManager* g_pUndoManager = nullptr;

namespace {

// The F1 to F7 keys map to panels 0 to 6.
constexpr int kKeyItemPanels = 7;

// The item is always enabled. Only the check mark varies.
platform::MenuItemState Checked(bool checked) { return {.enabled = true, .checked = checked}; }

}  // namespace

// input_ and undoManager_ are constructed with a reference to this activity. The router then uses
// it as both its indirect target and its script session.
Activity::Activity() : input_(*this), undoManager_(*this) {
  router_.SetIndirectTargets(this);
  router_.SetScriptSession(this);
}

Activity::~Activity() = default;

// A simulated key is a press followed at once by a release.
void Activity::SimulateKey(unsigned virtualKey) {
  input_.OnKeyDown(virtualKey);
  input_.OnKeyUp(virtualKey);
}

// Tab is checked while the panels are hidden. F1 to F7 are checked while their panel shows; for
// example, F3 gives index 2. Every other key is unchecked.
bool Activity::KeyItemChecked(unsigned virtualKey) {
  if (virtualKey == platform::vk::kTab) return ArePanelsHidden();
  if (virtualKey >= platform::vk::kF1 && virtualKey < platform::vk::kF1 + kKeyItemPanels)
    return !IsPanelHidden(static_cast<int>(virtualKey - platform::vk::kF1));
  return false;
}

bool Activity::ExecuteMenuCommand(int id) { return ExecuteCommand(*this, id); }

platform::MenuItemState Activity::MenuCommandState(int id) { return UpdateCommand(*this, id); }

void Activity::PrepareFrame() {
  UpdateCurrentView();
  FrameStep();
}

bool Activity::DrawFrame(platform::Device& device) {
  bool drawn = false;
  // EndScene is called only when BeginScene succeeded. The dirty mask is cleared either way.
  if (platform::Succeeded(device.BeginScene())) {
    RenderInterface(device);
    drawn = platform::Succeeded(device.EndScene());
  }
  ViewDirtyMask::Clear();
  return drawn;
}

void Activity::RequestRedraw() { g_activityOptions.redrawWanted = 1; }

void Activity::ChooseBackgroundColour() {
  const uint32_t current = g_activityOptions.backgroundColour;
  // The stored colour keeps red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7.
  // The top byte is dropped here.
  const platform::RgbColour initial{static_cast<unsigned char>(current >> 16), static_cast<unsigned char>(current >> 8),
                                    static_cast<unsigned char>(current)};
  if (std::optional<platform::RgbColour> chosen = platform::GetDialogHost().ChooseColour(initial);
      chosen && *chosen != initial) {
    // Written only when a different colour was chosen, with the alpha byte forced to 0xFF. The
    // views are marked dirty and redrawn in every case.
    g_activityOptions.backgroundColour =
        0xFF000000u | (uint32_t{chosen->r} << 16) | (uint32_t{chosen->g} << 8) | uint32_t{chosen->b};
  }
  MarkAllViewsDirty();
  RedrawEverything();
}

void Activity::Startup() { undoManager_.RegisterSelf(); }

bool Activity::ToggleGeneralFlag() {
  // Flips between 0 and 1 and returns the new state.
  g_activityOptions.generalToggle = g_activityOptions.generalToggle ? 0 : 1;
  return g_activityOptions.generalToggle != 0;
}

Activity::MenuState Activity::GeneralFlagState() { return Checked(g_activityOptions.generalToggle != 0); }

void Activity::ToggleDrawEditCurves() {
  g_activityOptions.drawEditCurves = g_activityOptions.drawEditCurves ? 0 : 1;
  RequestRender();
  AddRedrawFlags(redraw::kScene);
}

Activity::MenuState Activity::DrawEditCurvesState() { return Checked(g_activityOptions.drawEditCurves != 0); }

bool Activity::ToggleSecondCurveFlag() {
  g_activityOptions.secondCurveFlag = g_activityOptions.secondCurveFlag ? 0 : 1;
  return g_activityOptions.secondCurveFlag != 0;
}

Activity::MenuState Activity::SecondCurveFlagState() { return Checked(g_activityOptions.secondCurveFlag != 0); }

void Activity::SetRenderMode(RenderMode mode) {
  // The flag is set only while the command below is being sent. A call that arrives during the
  // send applies the mode directly instead of sending again, so the two never loop.
  if (sendingRenderMode_) {
    // The line came back to us instead of to the toggle: apply it rather than send it again.
    g_activityOptions.renderMode = mode;
    AddRedrawFlags(redraw::kAll);
    RequestRender();
    return;
  }
  sendingRenderMode_ = true;
  router_.SendCommand("!Scene:RenderMode:" + IntToString(int(mode)));
  sendingRenderMode_ = false;
}

Activity::MenuState Activity::RenderModeState(RenderMode mode) { return Checked(g_activityOptions.renderMode == mode); }

void Activity::ToggleRenderMode(RenderMode mode) {
  // Choosing the mode already in use turns it off and falls back to Best.
  g_activityOptions.renderMode = g_activityOptions.renderMode == mode ? RenderMode::Best : mode;
  AddRedrawFlags(redraw::kAll);
  RequestRender();
}
