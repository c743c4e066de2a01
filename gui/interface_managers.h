// Builds the GUI and tool managers for an activity, publishes them and connects their calls.
#pragma once

#include "gui/gui_manager.h"
#include "gui/tool_manager.h"

class Activity;
class CKelpaApp;

// The activity layer cannot see the interface, so the concrete activity holds one of these: it makes
// the GUI manager and the tool manager (reading the activity's input handler), sets g_pGUIManager and
// g_pToolManager, and answers the router's, input handler's, activity's and application's calls that
// belong to them. Destroying it takes all of that back.
class InterfaceManagers {
 public:
  // `app` may be null (no frame loop: tests, the thumbnailer).
  InterfaceManagers(Activity& activity, CKelpaApp* app);
  ~InterfaceManagers();
  InterfaceManagers(const InterfaceManagers&) = delete;
  InterfaceManagers& operator=(const InterfaceManagers&) = delete;

  // From the activity's start-up, after the skin is loaded: the views and layout, then both
  // managers registered with the router.
  void Startup(const GUIManager::ViewFactory& views = GUIManager::MakeStandardView);

  GUIManager& Gui() { return gui_; }
  ToolManager& Tools() { return tools_; }

 private:
  void Disconnect();

  Activity& activity_;
  CKelpaApp* app_ = nullptr;
  GUIManager gui_;
  ToolManager tools_;
};
