// The interface's layer of the program fixture: the model's wiring with the GUI and tool managers over a
// recording scene, published as the composition root publishes them, and an empty scene for the 3D views.
#pragma once

#include <gtest/gtest.h>

#include "gui/gui_manager.h"
#include "gui/interface_managers.h"
#include "gui/tool_manager.h"
#include "tests/support/empty_view_scene.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/program_fixture.h"

namespace test_support {

class InterfaceWiring : public ModelWiring {
 public:
  EmptyViewScene viewScene;
  RecordingInterfaceContext interfaceContext{items};
  GUIManager gui{interfaceContext};
  ToolManager tools{interfaceContext, &input};

 private:
  InterfaceGlobals published_{gui, tools};
};

}  // namespace test_support
