// The interface's layer of the program fixture: the model's wiring with the GUI and tool managers over a
// recording scene, published as the composition root publishes them, a texture table of the test's own and an
// empty scene for the views.
#pragma once

#include <gtest/gtest.h>

#include "gui/gui_manager.h"
#include "gui/interface_managers.h"
#include "gui/tools/tool_manager.h"
#include "tests/gui/recording_interface_context.h"
#include "tests/support/empty_view_scene.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/program_fixture.h"

namespace test_support {

class InterfaceWiring : public ModelWiring {
 public:
  FakeTextureNames textures;
  EmptyViewScene viewScene{textures};
  RecordingInterfaceContext interfaceContext{items, textures};
  GUIManager gui{interfaceContext};
  ToolManager tools{interfaceContext, &input};

 private:
  InterfaceGlobals published_{gui, tools};
};

}  // namespace test_support
