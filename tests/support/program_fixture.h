// The program-wide objects a test needs, built and published as the program's composition root publishes them,
// over doubles of what lies above the layer under test, and taken back when the test ends. The layers:
//   AppWiring           a dialog host that answers from its fields, the application, and a render view on a
//                       headless host for the input handler's key repeats;
//   ActivityWiring<A>   and an activity with the router, input handler and undo ring it owns;
//   CoreWiring          or a router, an input handler and an undo ring over recording doubles;
//   ModelWiring         and the texture table (no device) and an object list made current, with the paint box's
//                       starting brush records;
// and ModelTest, a test of the model with the model's wiring for its life.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "core/command_router.h"
#include "core/core_globals.h"
#include "core/input_handler.h"
#include "core/kelpa_app.h"
#include "core/published.h"
#include "core/render_view.h"
#include "core/undo_manager.h"
#include "draw/texture_table.h"
#include "modelling/objects/scene_items.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/recording_contexts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/starting_brushes.h"

namespace test_support {

class AppWiring {
 public:
  explicit AppWiring(InputHandler& input) : renderView(app, input, host) {}
  AppWiring(const AppWiring&) = delete;
  AppWiring& operator=(const AppWiring&) = delete;

  ScriptedDialogHost dialogs;
  std::ostringstream hostLog;
  platform::headless::HeadlessHost host{{}, hostLog};
  CKelpaApp app{host};
  CRenderView renderView;

 private:
  Published<platform::DialogHost> publishedDialogs_{platform::SetDialogHost, dialogs};
  Published<CRenderView> publishedView_{g_pRenderView, renderView};
};

template <class ActivityType>
class ActivityWiring {
 public:
  ActivityType activity;
  AppWiring shell{activity.Input()};

 private:
  CoreGlobals published_{shell.app, activity.Router(), activity.Input(), activity.GetUndoManager()};
};

class CoreWiring {
 public:
  CoreWiring() = default;
  CoreWiring(const CoreWiring&) = delete;
  CoreWiring& operator=(const CoreWiring&) = delete;

  CommandRouter router;
  RecordingInputContext inputContext;
  InputHandler input{inputContext};
  RecordingUndoContext undoContext;
  UndoManager undo{undoContext};
  AppWiring shell{input};
  ScriptedDialogHost& dialogs = shell.dialogs;
  CKelpaApp& app = shell.app;

 private:
  CoreGlobals published_{app, router, input, undo};
};

class ModelWiring : public CoreWiring {
 public:
  ModelWiring() = default;
  // A table that looks for the maps shipped beside the program in `programFolder`.
  explicit ModelWiring(const std::filesystem::path& programFolder) : textures{programFolder, DeviceTextureLoader()} {}

  // The program's texture table before a device exists: every map is known by name, none is loaded.
  TextureNameTable textures{platform::ProgramFolder(), DeviceTextureLoader()};
  StartingBrushes brushes;
  SceneItems items{brushes};

 private:
  Published<TextureNames> publishedTextures_{g_textureNames, textures};
  Published<SceneItems> current_{SetCurrentScene, items};
};

class ModelTest : public ::testing::Test {
 protected:
  ModelWiring wiring;
  SceneItems& scene = wiring.items;
};

}  // namespace test_support
