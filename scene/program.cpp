// The composition root's start-up order and the device source it hands the application.
#include "scene/program.h"

#include "core/app_commands.h"
#include "core/command_map.h"
#include "platform/files/program_folder.h"

// One report, built from the host's current surface; without a surface the name is "none" and the
// renderer is not counted as software.
std::vector<AdapterReport> HostDeviceSource::Adapters() {
  platform::RenderSurface* surface = host_.Surface();
  const std::string name = surface ? surface->RendererName() : "none";
  const bool software = surface && surface->IsSoftwareRenderer();
  return {ReportForRenderer(name, software, host_.ScreenSize())};
}

Result<platform::RefPtr<platform::Device>> HostDeviceSource::CreateDevice(D3DDeviceType,
                                                                          const platform::PresentParameters& params) {
  Result<platform::RefPtr<platform::Device>> result = host_.CreateDevice(params);
  // A failed creation hands the table a null device.
  textures_.SetDevice(result ? result.value().get() : nullptr);
  return result;
}

// Members are built in declaration order, so the texture table exists before the scene and the
// scene before the frame; they are destroyed in the reverse order.
Program::Program(platform::Host& host)
    : host_(host),
      dialogs_(platform::SetDialogHost, host.Dialogs()),
      app_(host),
      textures_(platform::ProgramFolder(), DeviceTextureLoader()),
      publishedTextures_(g_textureNames, textures_),
      scene_(textures_),
      publishedScene_(app_, scene_),
      devices_(host, textures_),
      frame_(app_, scene_.Input(), scene_, host),
      publishedView_(g_pRenderView, frame_.View()) {
  // Attaching waits until the scene and its router and input exist.
  app_.Attach(scene_, scene_.Router(), scene_.Input());
  app_.SetDeviceSource(devices_);
}

Program::~Program() {
  // The document goes first, while the objects its items ask are still published.
  scene_.Items().DeleteAllObjects();
}

// The menus and accelerators are set before InitInstance; the host's loop then runs the frame
// until it returns its status.
int Program::Run(const std::string& path) {
  app_.SetCommandLine(path);
  host_.SetMenuBar(BuildMenuBar());
  host_.SetAccelerators(BuildAccelerators());
  app_.InitInstance(kProductName);
  return host_.Run(frame_);
}
