// The application object: settings table, device start-up on the first paint, the idle step
// that plays scripts and renders requested frames, and the exit prompt.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/d3d_app_framework.h"
#include "platform/host/host.h"

class CommandRouter;
class InputHandler;

// Calls the application makes into the activity (scene), the GUI manager, the glyph font and the
// views. Each owner installs its own when it is built; an empty seam means its owner does not
// exist yet, and the step is skipped.
struct KelpaAppSeams {
  // The activity.
  std::function<uint32_t()> startup;                 // runs when the device is created
  std::function<void()> prepareFrame;                // before each frame
  std::function<uint32_t()> drawFrame;               // draws the frame
  std::function<bool()> saveDocument;                // true only when the document was saved
  std::function<void(const std::string&)> openPath;  // a document or script named on the command line
  std::function<void()> regenerateSelected;          // the selected item rebuilds itself
  // The GUI manager's redraw flags: read, add bits, and the reset after a frame (flags 0 and no
  // single-view restriction).
  std::function<uint32_t()> redrawFlags;
  std::function<void(uint32_t)> addRedrawFlags;
  std::function<void()> clearRedraw;
  // The scene: the redraw flags of the frame being drawn.
  std::function<void(uint32_t)> setFrameFlags;
  // The glyph font's device buffers around a reset, and the views' dirty marks.
  std::function<void()> releaseFontBuffers;
  std::function<void()> restoreFontBuffers;
  std::function<void()> markAllViewsDirty;
};

class CKelpaApp : public D3DAppFramework {
 public:
  static constexpr int kSettingsCount = 9;
  static constexpr uint32_t kResizePendingValue = 10;
  // The program's profile settings live under this key of the current user's settings.
  static constexpr const char* kProfileKey = "Software\\Vantrel\\Kelpa";
  static constexpr const char* kExitPrompt = "Do you wish to save changes before exit?";
  static constexpr const char* kSaveFailed = "The document was not saved, so the program stays open.";

  CKelpaApp();
  ~CKelpaApp() override;

  KelpaAppSeams& Seams() { return seams_; }
  // The host the program runs on, the router that plays scripts and the input handler; set
  // before InitInstance.
  void Attach(platform::Host* host, CommandRouter* router, InputHandler* input);
  // Device creation: how the first paint makes the device and what the platform offers.
  void SetDeviceSource(std::function<std::vector<AdapterReport>()> adapters, DeviceFactory factory);

  // The frame shown maximised with its title; no device yet.
  bool InitInstance(const std::string& title);
  // One-time device start-up on the first paint; then the command line is opened. Returns the
  // framework's result; a failure has been shown and ends the program.
  uint32_t InitRenderWindow();
  void SetCommandLine(std::string commandLine) { commandLine_ = std::move(commandLine); }

  void RequestRender(const char* reason = nullptr);
  void RequestRefresh();
  // Renders one frame now; false when the device drew nothing (the request then stays set).
  bool RenderFrameNow();
  bool RenderWithFlags(uint32_t flags);
  // Draws a frame only when one was requested and the frame is not minimised; the idle work of
  // paused playback and of modal loops that must not play script lines.
  bool RenderIfRequested();
  bool OnIdle(long idleCount = 0);
  // False cancels the close.
  bool ConfirmExit();
  void GetRenderScale(float& x, float& y) const { x = y = 1.0f; }

  bool RenderRequested() const { return renderRequested_; }
  bool RefreshRequested() const { return refreshRequested_; }
  std::size_t FramesDrawn() const { return framesDrawn_; }
  platform::Host* Host() const { return host_; }
  // The frame that receives the host's events and the commands of popup menus.
  void SetFrame(platform::HostClient* frame) { frame_ = frame; }
  platform::HostClient* Frame() const { return frame_; }

 protected:
  uint32_t InitDeviceObjects() override;
  uint32_t RestoreDeviceObjects() override;
  uint32_t Render() override;

 private:
  bool RenderFrame(std::optional<uint32_t> flags);
  // Resizes the device when the render area changed size; false when the reset failed.
  bool CheckResize();

  KelpaAppSeams seams_;
  CommandRouter* router_ = nullptr;
  platform::HostClient* frame_ = nullptr;
  InputHandler* input_ = nullptr;
  std::function<std::vector<AdapterReport>()> adapterSource_;
  DeviceFactory deviceFactory_;
  std::string commandLine_;
  platform::Size renderSize_;
  bool renderRequested_ = true;
  bool refreshRequested_ = false;
  bool resetFailureShown_ = false;
  std::size_t framesDrawn_ = 0;
};

extern CKelpaApp* g_pKelpaApp;

// Globals of the main loop.
extern bool g_keepIdling;
extern uint32_t g_resizePending;
extern bool g_selectionUpdateRequested;
extern std::array<std::string, CKelpaApp::kSettingsCount> g_settings;
