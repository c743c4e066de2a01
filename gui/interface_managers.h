// The GUI and tool managers of the program, built together, and what publishes them through their globals.
#pragma once

#include "core/published.h"
#include "gui/context/interface_context.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"

class InputHandler;

// The scene holds one of these: it makes the GUI manager and the tool manager (reading the input handler's
// keys); the composition root publishes them.
class InterfaceManagers {
 public:
  InterfaceManagers(InterfaceContext& context, InputHandler& input);
  ~InterfaceManagers();
  InterfaceManagers(const InterfaceManagers&) = delete;
  InterfaceManagers& operator=(const InterfaceManagers&) = delete;

  // From the activity's start-up, after the skin is loaded: the views and layout, then both
  // managers registered with the router.
  void Startup(const GUIManager::ViewFactory& views);

  GUIManager& Gui() { return gui_; }
  const GUIManager& Gui() const { return gui_; }
  ToolManager& Tools() { return tools_; }

 private:
  InputHandler& input_;
  GUIManager gui_;
  ToolManager tools_;
};

// The GUI and tool managers as the whole program reaches them, through the globals the design names.
class InterfaceGlobals {
 public:
  InterfaceGlobals(GUIManager& gui, ToolManager& tools) : gui_(g_pGUIManager, gui), tools_(g_pToolManager, tools) {}

 private:
  Published<GUIManager> gui_;
  Published<ToolManager> tools_;
};
