// The program's scene on a headless host, with the program-wide objects published as the composition root
// publishes them: a dialog host that answers from its fields, the application, the scene and the frame with its
// render view. Taken back when the test ends.
#pragma once

#include <sstream>

#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/published.h"
#include "core/render_view.h"
#include "platform/host/dialogs.h"
#include "platform/host/headless/headless_host.h"
#include "scene/scene.h"
#include "scene/scene_globals.h"
#include "tests/support/scripted_dialogs.h"

namespace test_support {

class SceneWiring {
 public:
  SceneWiring() = default;
  SceneWiring(const SceneWiring&) = delete;
  SceneWiring& operator=(const SceneWiring&) = delete;

  std::ostringstream hostLog;
  platform::headless::HeadlessHost host{{}, hostLog};
  ScriptedDialogHost dialogs;
  CKelpaApp app;
  Scene scene;
  CMainFrame frame{app, scene.Input(), scene, host};

 private:
  Published<platform::DialogHost> publishedDialogs_{platform::SetDialogHost, dialogs};
  SceneGlobals published_{app, scene};
  Published<CRenderView> renderView_{g_pRenderView, frame.View()};
};

}  // namespace test_support
