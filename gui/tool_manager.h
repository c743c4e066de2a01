// The current tool and the effective tool under buttons, modifiers, the selection and the pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/command_target.h"
#include "gui/tool_table.h"
#include "platform/host/host.h"

class InputHandler;

// What the tool requirements ask of the selection.
struct ToolSelection {
  bool object = false;  // an object is selected
  bool curve = false;   // the selected object has a selected curve
  bool widget = false;  // the selected item takes the widget tools (a quad mesh)
};

// Calls the tool manager makes into the scene, the GUI manager and the paint box. Each owner installs
// its own; an empty seam means its owner does not exist yet: nothing selected, the pointer over no
// view, no map kind.
struct ToolManagerSeams {
  std::function<ToolSelection()> selection;
  // The GUI manager's hit test at a point: 0 nothing, 1 a panel or header, else the view's cursor kind.
  std::function<int(platform::Point)> cursorKindAt;
  // The name of the map kind the paint box works on.
  std::function<std::string()> activeMapKindName;
};

// Command target "ToolManager": keeps the current tool chosen by buttons, keys and scripts, works out
// the tool the views act with and shows its cursor.
class ToolManager : public CommandTarget {
 public:
  // The GUI manager's hit-test answer over a texture-map view.
  static constexpr int kTextureViewCursorKind = 2;

  // Key states and the pointer come from `input`; without one no key is held.
  explicit ToolManager(const InputHandler* input = nullptr);
  ~ToolManager() override;

  ToolManagerSeams& Seams() { return seams_; }

  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "ToolManager"; }

  // Registers "ToolManager" with the router; the cursors are built in.
  void Startup();

  // Redraw bit 4 always; an unknown id changes nothing else.
  void SetTool(const std::string& toolId);
  int32_t CurrentToolState();
  void UpdateCursor();
  void SetArrowCursor();
  int GetMenuContext() const;
  std::string GetContextLabel(int context) const;

  int32_t CurrentTool() const { return currentTool_; }
  void SetCurrentTool(int32_t tool);
  int32_t EffectiveTool() const { return effectiveTool_; }
  bool StrokeSmoothing() const { return strokeSmoothing_ != 0; }
  void SetStrokeSmoothing(bool on) { strokeSmoothing_ = on ? 1 : 0; }
  int32_t FallbackTool() const { return fallbackTool_; }
  void SetFallbackTool(int32_t tool);
  int32_t AfterPasteTool() const { return afterPasteTool_; }
  // The cursor id shown last; 0 before any.
  int32_t CursorId() const { return cursorId_; }

 private:
  ToolSelection Selection() const;
  bool KeyHeld(unsigned virtualKey) const;
  // Shows the cursor of a tool; true when it differs from the one shown before.
  bool ShowCursorOf(int32_t tool);

  ToolManagerSeams seams_;
  const InputHandler* input_ = nullptr;
  int32_t currentTool_ = tools::kCreateLathe;
  int32_t effectiveTool_ = tools::kCreateLathe;
  int32_t strokeSmoothing_ = 1;
  int32_t fallbackTool_ = tools::kCreateLathe;
  int32_t afterPasteTool_ = tools::kMove;
  int32_t cursorId_ = 0;
};

// The one tool manager, published by the activity that owns it.
extern ToolManager* g_pToolManager;
