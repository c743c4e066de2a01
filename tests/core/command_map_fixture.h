// A recording activity wired to logging targets, for the command-map tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/activity.h"
#include "core/activity_options.h"
#include "core/command_text.h"
#include "core/input_handler.h"
#include "core/redraw.h"
#include "tests/core/command_test_doubles.h"
#include "tests/core/recording_activity.h"
#include "tests/support/program_fixture.h"

// Every line that reaches a target is logged as "Target:verb:arguments". What the commands leave for
// the frame (panels shown or hidden, redraw flags, dirty views) is read back by Events(); the application
// has no host, so frame requests go nowhere. The "Scene" target answers "RenderMode" with the toggle, as the scene
// does.
class CommandMapFixture : public ::testing::Test {
 protected:
  CommandMapFixture() {
    g_activityOptions = {};
    activity.selected = true;
    activity.hasOwner = true;
    activity.isQuadMesh = true;
    activity.objectOptions = SelectedObjectOptions{.hasSurface = true};
    activity.indirect = &selectedObject;
    for (LoggingTarget* target : {&scene, &guiManager, &paintBox, &selectedObject, &undoManager}) {
      target->reaction = [this, target](const std::string& verb, const std::string& arguments) {
        lines.push_back(target->GetName() + ":" + verb + ":" + arguments);
      };
      activity.Router().RegisterTarget(target->GetName(), target);
    }
    scene.reaction = [this](const std::string& verb, const std::string& arguments) {
      lines.push_back("Scene:" + verb + ":" + arguments);
      if (verb == "RenderMode") activity.ToggleRenderMode(RenderMode(static_cast<uint8_t>(ParseUInt(arguments))));
    };
    ClearLogs();
  }
  ~CommandMapFixture() override {
    ClearRedraw();
    ViewDirtyMask::Clear();
    g_panelsShown = true;
  }

  void ClearLogs() {
    activity.calls.clear();
    activity.queries.clear();
    lines.clear();
    ClearRedraw();
    ViewDirtyMask::Clear();
    panelsShown_ = g_panelsShown;
  }

  // What the commands since ClearLogs left for the frame; then cleared.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    if (g_panelsShown != panelsShown_) events.push_back(g_panelsShown ? "panels shown" : "panels hidden");
    if (g_redraw.requested != 0) events.push_back("redraw " + std::to_string(g_redraw.requested));
    if (ViewDirtyMask::First() != 0) events.push_back("dirty");
    ClearRedraw();
    ViewDirtyMask::Clear();
    panelsShown_ = g_panelsShown;
    return events;
  }

  test_support::ActivityWiring<RecordingActivity> wiring;
  ScriptedDialogHost& dialogs = wiring.shell.dialogs;
  RecordingActivity& activity = wiring.activity;
  LoggingTarget scene{"Scene"};
  LoggingTarget guiManager{"GUIManager"};
  LoggingTarget paintBox{"PaintBox"};
  LoggingTarget selectedObject{"?SelectedObject"};
  LoggingTarget undoManager{"UndoManager"};
  std::vector<std::string> lines;

 private:
  bool panelsShown_ = true;
};
