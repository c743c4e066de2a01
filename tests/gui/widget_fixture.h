// What the widget and panel tests share: a router whose named and indirect targets log each line they are
// given, a GUI manager with its views, the scene's object list, a paint box, and dialogs answered from queues.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/command_target.h"
#include "draw/view_camera.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/objects/helper_group.h"
#include "modelling/surface_items/surface_items.h"
#include "render/elements/gui_frame.h"
#include "tests/core/command_test_doubles.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/interface_wiring.h"
#include "tests/support/recording_contexts.h"

namespace test_support {

// Appends "<name>:<verb>:<arguments>" to a shared log.
class LogTarget : public CommandTarget {
 public:
  LogTarget(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void HandleCommand(const std::string& verb, const std::string& arguments) override {
    log_.push_back(name_ + ":" + verb + ":" + arguments);
  }
  std::string GetName() override { return name_; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Text and colour dialogs answered from queues (cancel when empty), each question kept.
class AnsweringDialogs : public ScriptedDialogHost {
 public:
  std::optional<platform::RgbColour> ChooseColour(platform::RgbColour initial) override {
    colourQuestions.push_back(initial);
    return Take(colourAnswers);
  }
  std::optional<std::string> EnterText(const std::string& title, const std::string& initial) override {
    textTitles.push_back(title);
    textQuestions.push_back(initial);
    return Take(textAnswers);
  }

  std::deque<std::optional<platform::RgbColour>> colourAnswers;
  std::deque<std::optional<std::string>> textAnswers;
  std::vector<platform::RgbColour> colourQuestions;
  std::vector<std::string> textTitles;
  std::vector<std::string> textQuestions;

 private:
  template <typename T>
  static std::optional<T> Take(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

class WidgetTest : public ::testing::Test, public IndirectTargets {
 protected:
  static constexpr int kClientWidth = 1024, kClientHeight = 768;

  // The GUI manager holds the widgets the tests build, fixture members included.
  WidgetTest() { context.gui = &gui; }

  void SetUp() override {
    g_guiFrame = {};
    g_screenLayout.backBufferWidth = kClientWidth;
    g_screenLayout.backBufferHeight = kClientHeight;
    router.SetIndirectTargets(this);
    for (LogTarget* target : {&scene, &paintBox, &toolTargets, &undo}) router.RegisterTarget(target->GetName(), target);
    context.gui = &gui;
    gui.CreateViews(GUIManager::StandardViews(wiring.viewScene));
    gui.LayoutPanels(nullptr);
  }
  void TearDown() override { ClearRedraw(); }

  CommandTarget* ResolveIndirect(IndirectTarget kind) override {
    return kind == IndirectTarget::SelectedObject && context.items.HasSelection() ? &selectedObject : nullptr;
  }
  CommandTarget* FindViewByName(std::string_view name) override { return gui.FindViewByName(name); }

  // A group in the object list, selected.
  EditItem* SelectNewGroup() {
    EditItem* group = context.items.AddObject(std::make_unique<HelperGroup>());
    context.items.SetSelected(group);
    return group;
  }

  // A lathe without curves in the object list, selected: it has a surface record to read and set.
  EditItem* SelectNewLathe() {
    EditItem* lathe = context.items.AddObject(std::make_unique<LatheItem>());
    context.items.SetSelected(lathe);
    return lathe;
  }

  // An item with its surface built on these curves (each point kept as given), in the object list, selected.
  EditItem* SelectNewItem(std::unique_ptr<MultiLineItem> item, const std::vector<std::vector<Vec3>>& curves) {
    EditCurve::SetStrokeSmoothing(false);
    for (const std::vector<Vec3>& points : curves) {
      Curve curve;
      curve.SetPoints(points);
      if (item->GetCurveCount() == 0 || item->GetMesh()->AddsSeparateCurves()) item->AddCurve({curve, {0, 0, 1}});
    }
    EditCurve::SetStrokeSmoothing(true);
    EditItem* added = context.items.AddObject(std::move(item));
    context.items.SetSelected(added);
    return added;
  }
  // The profile of a lathe that swells and narrows between its poles.
  static std::vector<Vec3> LatheProfile() {
    return {{0, -2, 0}, {1.2f, -1.9f, 0}, {1.8f, -1, 0}, {1, 1, 0}, {0, 2, 0}};
  }

  // A whole left-button gesture on a listener: press, moves, release at the last point.
  static void Click(InputListener& listener, platform::Point at, const std::vector<platform::Point>& moves = {},
                    int button = 0) {
    listener.OnMouseDown(button, at);
    platform::Point last = at;
    for (platform::Point move : moves) listener.OnMouseMove(last = move);
    listener.OnMouseUp(last);
  }

  // The lines received since the last call.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  InterfaceWiring wiring;
  CommandRouter& router = wiring.router;
  LogTarget scene{"Scene", log}, paintBox{"PaintBox", log}, toolTargets{"ToolManager", log}, undo{"UndoManager", log};
  LogTarget selectedObject{"?SelectedObject", log};
  RecordingInterfaceContext& context = wiring.interfaceContext;
  RecordingPaintControls& painting = context.painting;
  GUIManager& gui = wiring.gui;
  ToolManager& tools = wiring.tools;
  AnsweringDialogs dialogs;
  DialogHostScope dialogScope{&dialogs};
};

}  // namespace test_support
