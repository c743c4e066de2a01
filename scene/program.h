// The composition root: builds the program-wide objects on a host in start-up order, hands each its
// collaborators, and publishes the ones the design names as globals; nothing else sets those globals, and when
// the program goes they are taken back in the reverse order.
#pragma once

#include <string>
#include <vector>

#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"
#include "core/main_frame.h"
#include "core/published.h"
#include "core/render_view.h"
#include "core/texture_names.h"
#include "draw/texture_table.h"
#include "platform/host/dialogs.h"
#include "platform/host/host.h"
#include "scene/scene.h"
#include "scene/scene_globals.h"

// Where the application's device comes from: the host's renderer, reported as it is (a software one becomes the
// reference device, and the user is told). The texture table makes its textures on the device made here.
class HostDeviceSource : public DeviceSource {
 public:
  HostDeviceSource(platform::Host& host, TextureNameTable& textures) : host_(host), textures_(textures) {}

  std::vector<AdapterReport> Adapters() override;
  Result<platform::RefPtr<platform::Device>> CreateDevice(D3DDeviceType type,
                                                          const platform::PresentParameters& params) override;

 private:
  platform::Host& host_;
  TextureNameTable& textures_;
};

class Program {
 public:
  explicit Program(platform::Host& host);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Shows the frame and runs the host's loop, opening the document or playing the script `path` names once
  // the device exists; the host's status.
  int Run(const std::string& path);
  // Whether the document or script of the command line could not be read whole.
  bool CommandLineFailed() const { return app_.CommandLineFailed(); }

 private:
  platform::Host& host_;
  Published<platform::DialogHost> dialogs_;
  CKelpaApp app_;
  // Every map the views show is loaded by name into this table; it makes textures once the device exists.
  TextureNameTable textures_;
  Published<TextureNames> publishedTextures_;
  // The scene is the application's client: it owns the router, the input handler, the undo ring, the
  // document and the GUI and tool managers.
  Scene scene_;
  SceneGlobals publishedScene_;
  HostDeviceSource devices_;
  CMainFrame frame_;
  Published<CRenderView> publishedView_;
};
