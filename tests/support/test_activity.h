// An activity with every question of the layers below answered from public fields and every
// operation of the concrete activity logged in `calls`.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/activity.h"
#include "tests/support/recording_contexts.h"

namespace test_support {

class TestActivity : public Activity {
 public:
  // Each logging override appends its name, with any integer arguments written in decimal inside
  // parentheses, so tests can compare this list against the expected operations in the order they
  // ran.
  std::vector<std::string> calls;

  // Activity.
  void RenderInterface(platform::Device&) override { calls.push_back("RenderInterface"); }
  // The layout goes through std::to_string, so SetViewLayout(-1) is logged as "SetViewLayout(-1)".
  void SetViewLayout(int layout) override { calls.push_back("SetViewLayout(" + std::to_string(layout) + ")"); }
  void SaveScreenshot() override { calls.push_back("SaveScreenshot"); }
  void UpdateCurrentView() override { calls.push_back("UpdateCurrentView"); }
  void DeleteAllObjects() override { calls.push_back("DeleteAllObjects"); }
  bool SelectedHasOwner() override { return hasOwner; }
  bool SelectedIsQuadMesh() override { return isQuadMesh; }
  std::optional<SelectedObjectOptions> SelectedOptions() override { return objectOptions; }
  void FrameStep() override { calls.push_back("FrameStep"); }
  void RenderAll() override { calls.push_back("RenderAll"); }
  // The five arguments are joined by commas without spaces: RenderExtra(1, 2, 3, 4, 5) logs
  // "RenderExtra(1,2,3,4,5)".
  void RenderExtra(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    calls.push_back("RenderExtra(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                    std::to_string(d) + "," + std::to_string(e) + ")");
  }

  // AppClient.
  void RegenerateSelected() override { calls.push_back("RegenerateSelected"); }
  void InvalidateDeviceObjects() override { calls.push_back("InvalidateDeviceObjects"); }
  void RestoreDeviceObjects() override { calls.push_back("RestoreDeviceObjects"); }

  // InputContext.
  bool IsPanelHidden(int panel) override { return panel >= 0 && panel < 8 && hiddenPanels[size_t(panel)]; }
  bool ArePanelsHidden() override { return panelsHidden; }
  // These input answers are fixed. The pointer is never over the panels, there is no expert GUI,
  // no listener and no tooltip, and they leave no entry in calls.
  bool IsOverPanels(platform::Point) override { return false; }
  bool ExpertGui() override { return false; }
  void UpdateCursor(platform::Point) override {}
  void ShowToolTip(platform::Point) override {}
  void HideToolTip() override {}
  InputListener* ListenerAt(platform::Point) override { return nullptr; }
  std::optional<uint32_t> SelectedObjectFlags() override { return selectedFlags; }
  PaintControls& Painting() override { return painting; }

  // UndoContext.
  StreamItem* SelectedObject() override { return selectedObject; }
  // The undo hooks do nothing and log nothing, so a test cannot tell from calls that they were
  // reached.
  std::vector<StreamItem*> SelectionObjects() override { return {}; }
  void ItemRestored(StreamItem&) override {}
  void AddStoredItem(File&) override {}
  void RemoveItemByNumber(int32_t) override {}
  void WriteImagePixels(uint32_t, std::span<const std::byte>) override {}

  // IndirectTargets.
  CommandTarget* ResolveIndirect(IndirectTarget kind) override { return kind == indirectKind ? indirect : nullptr; }
  CommandTarget* FindViewByName(std::string_view) override { return nullptr; }

  // ScriptSession.
  std::vector<std::string> StateLines() override { return stateLines; }
  // Restarts are counted here rather than logged in calls.
  void RestartRandomNumbers() override { ++randomRestarts; }

  std::array<bool, 8> hiddenPanels{};
  bool panelsHidden = false;
  bool hasOwner = false;
  bool isQuadMesh = false;
  std::optional<SelectedObjectOptions> objectOptions;
  std::optional<uint32_t> selectedFlags;
  // Painting() returns this member by reference, so painting operations are recorded there and not
  // in calls.
  RecordingPaintControls painting;
  StreamItem* selectedObject = nullptr;
  IndirectTarget indirectKind = IndirectTarget::SelectedObject;
  CommandTarget* indirect = nullptr;
  std::vector<std::string> stateLines;
  int randomRestarts = 0;
};

}  // namespace test_support
