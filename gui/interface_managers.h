// The GUI and tool managers of the program, built together and published through their global pointers.
#pragma once

#include "gui/context/interface_context.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"

class InputHandler;

// The scene holds one of these: it makes the GUI manager and the tool manager (reading the input handler's
// keys), sets g_pGUIManager and g_pToolManager, and takes all of that back when destroyed.
class InterfaceManagers {
 public:
  InterfaceManagers(InterfaceContext& context, InputHandler& input);
  ~InterfaceManagers();
  InterfaceManagers(const InterfaceManagers&) = delete;
  InterfaceManagers& operator=(const InterfaceManagers&) = delete;

  // From the activity's start-up, after the skin is loaded: the views and layout, then both
  // managers registered with the router.
  void Startup(const GUIManager::ViewFactory& views = GUIManager::MakeStandardView);

  GUIManager& Gui() { return gui_; }
  const GUIManager& Gui() const { return gui_; }
  ToolManager& Tools() { return tools_; }

 private:
  InputHandler& input_;
  GUIManager gui_;
  ToolManager tools_;
};
