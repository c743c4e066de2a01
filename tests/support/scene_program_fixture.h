// The program's scene on a headless host, with the program-wide objects published as the composition root
// publishes them: a dialog host that answers from its fields, the application, the texture table (no device),
// the scene and the frame with its render view. Taken back when the test ends.
#pragma once

#include <filesystem>
#include <sstream>

#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/published.h"
#include "core/render_view.h"
#include "core/texture_names.h"
#include "draw/texture_table.h"
#include "platform/files/program_folder.h"
#include "platform/host/dialogs.h"
#include "platform/host/headless/headless_host.h"
#include "scene/scene.h"
#include "scene/scene_globals.h"
#include "tests/support/scripted_dialogs.h"

namespace test_support {

class SceneWiring {
 public:
  // The texture table finds the program's maps in this folder.
  explicit SceneWiring(const std::filesystem::path& programFolder = platform::ProgramFolder())
      : textures(programFolder, DeviceTextureLoader()) {}
  // The document goes first, as in the program, while the objects its items ask are still published.
  ~SceneWiring() { scene.Items().DeleteAllObjects(); }
  SceneWiring(const SceneWiring&) = delete;
  SceneWiring& operator=(const SceneWiring&) = delete;

  std::ostringstream hostLog;
  platform::headless::HeadlessHost host{{}, hostLog};
  ScriptedDialogHost dialogs;
  CKelpaApp app{host};
  TextureNameTable textures;
  Scene scene{textures};
  CMainFrame frame{app, scene.Input(), scene, host};

 private:
  Published<platform::DialogHost> publishedDialogs_{platform::SetDialogHost, dialogs};
  Published<TextureNames> publishedTextures_{g_textureNames, textures};
  SceneGlobals published_{app, scene};
  Published<CRenderView> renderView_{g_pRenderView, frame.View()};
};

}  // namespace test_support
