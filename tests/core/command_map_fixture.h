// A recording activity wired to logging targets and seams, for the command-map tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/activity.h"
#include "core/activity_options.h"
#include "core/command_text.h"
#include "tests/core/command_test_doubles.h"
#include "tests/core/recording_activity.h"

// Every line that reaches a target is logged as "Target:verb:arguments"; every seam the menu calls
// is logged in `events`. The "Scene" target answers "RenderMode" with the toggle, as the scene does.
class CommandMapFixture : public ::testing::Test {
 protected:
  CommandMapFixture() : dialogScope_(&dialogs) {
    g_activityOptions = {};
    activity.selected = true;
    for (LoggingTarget* target : {&scene, &guiManager, &paintBox, &selectedObject}) {
      target->reaction = [this, target](const std::string& verb, const std::string& arguments) {
        lines.push_back(target->GetName() + ":" + verb + ":" + arguments);
      };
      activity.Router().RegisterTarget(target->GetName(), target);
    }
    scene.reaction = [this](const std::string& verb, const std::string& arguments) {
      lines.push_back("Scene:" + verb + ":" + arguments);
      if (verb == "RenderMode") activity.ToggleRenderMode(static_cast<int>(ParseUInt(arguments)));
    };
    activity.Router().Seams().resolveIndirect = [this](IndirectTarget kind) -> CommandTarget* {
      return kind == IndirectTarget::SelectedObject ? &selectedObject : nullptr;
    };
    ActivitySeams& seams = activity.Seams();
    seams.requestRender = [this] { events.push_back("render"); };
    seams.setRedrawFlags = [this](uint32_t flags) { events.push_back("redraw " + std::to_string(flags)); };
    seams.setViewLayout = [this](int layout) { events.push_back("layout " + std::to_string(layout)); };
    seams.saveScreenshot = [this] { events.push_back("screenshot"); };
    seams.markAllViewsDirty = [this] { events.push_back("dirty"); };
    seams.simulateKey = [this](unsigned key) { events.push_back("key " + std::to_string(key)); };
    seams.keyItemChecked = [this](unsigned key) { return key == checkedKey; };
    seams.setPanelsShown = [this](bool shown) { events.push_back(shown ? "panels shown" : "panels hidden"); };
    seams.deleteAllObjects = [this] { events.push_back("delete all"); };
    seams.selectedHasOwner = [this] { return hasOwner; };
    seams.selectedIsQuadMesh = [this] { return isQuadMesh; };
    seams.selectedObjectOptions = [this] { return objectOptions; };
    seams.closeMainFrame = [this] { events.push_back("close"); };
    seams.showHelpContents = [this] { events.push_back("help"); };
  }

  void ClearLogs() {
    activity.calls.clear();
    activity.queries.clear();
    lines.clear();
    events.clear();
  }

  ScriptedDialogHost dialogs;
  RecordingActivity activity;
  LoggingTarget scene{"Scene"};
  LoggingTarget guiManager{"GUIManager"};
  LoggingTarget paintBox{"PaintBox"};
  LoggingTarget selectedObject{"?SelectedObject"};
  std::vector<std::string> lines;
  std::vector<std::string> events;
  unsigned checkedKey = 0;
  bool hasOwner = true;
  bool isQuadMesh = true;
  std::optional<SelectedObjectOptions> objectOptions = SelectedObjectOptions{.hasSurface = true};

 private:
  DialogHostScope dialogScope_;
};
