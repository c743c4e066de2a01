// The current tool and the effective tool under buttons, modifiers, the selection and the pointer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/command_target.h"
#include "gui/context/interface_context.h"
#include "gui/tools/tool_table.h"
#include "platform/host/host.h"

class InputHandler;

// Command target "ToolManager": keeps the current tool chosen by buttons, keys and scripts, works out
// the tool the views act with and shows its cursor.
class ToolManager : public CommandTarget {
 public:
  // The GUI manager's hit-test answer over a texture-map view.
  static constexpr int kTextureViewCursorKind = 2;

  // Key states and the pointer come from `input`; without one no key is held.
  explicit ToolManager(InterfaceContext& context, const InputHandler* input = nullptr);
  ~ToolManager() override;

  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  std::string GetName() override { return "ToolManager"; }

  // Registers "ToolManager" with the router, then loads each tool's cursor image ("cursor_<id>.bmp") from
  // the folder; a tool whose image is missing shows its built-in shape.
  void Startup(const std::filesystem::path& cursorFolder = DefaultCursorFolder());
  static std::filesystem::path DefaultCursorFolder();

  // Redraw bit 4 always; an unknown id changes nothing else.
  void SetTool(const std::string& toolId);
  int32_t CurrentToolState();
  void UpdateCursor();
  void SetArrowCursor();
  MenuContext GetMenuContext() const;
  // "File", "Object", "Curve", the active map kind's name; "Null" for a number that is no context.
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
  // The image loaded for a cursor id; none when its file was missing or unreadable.
  const platform::CursorImage* CursorImageOf(int32_t cursorId) const;

 private:
  ToolSelection Selection() const;
  bool KeyHeld(unsigned virtualKey) const;
  // Shows the cursor of a tool; true when it differs from the one shown before.
  bool ShowCursorOf(int32_t tool);

  InterfaceContext& context_;
  const InputHandler* input_ = nullptr;
  int32_t currentTool_ = tools::kCreateLathe;
  int32_t effectiveTool_ = tools::kCreateLathe;
  int32_t strokeSmoothing_ = 1;
  int32_t fallbackTool_ = tools::kCreateLathe;
  int32_t afterPasteTool_ = tools::kMove;
  int32_t cursorId_ = 0;
  std::map<int32_t, platform::CursorImage> cursorImages_;
};

// The one tool manager, published by the activity that owns it.
extern ToolManager* g_pToolManager;
