// The interface managers' construction, start-up and departure.
#include "gui/interface_managers.h"

#include "core/input_handler.h"

InterfaceManagers::InterfaceManagers(InterfaceContext& context, InputHandler& input)
    : input_(input), gui_(context), tools_(context, &input) {}

InterfaceManagers::~InterfaceManagers() {
  // The captured listener is one of the elements going away with the GUI manager.
  input_.ReleaseCapture();
}

void InterfaceManagers::Startup(const GUIManager::ViewFactory& views) {
  gui_.CreateViews(views);
  tools_.Startup();
}
