// The application object: settings table, device start-up on the first paint, the idle step
// that plays scripts and renders requested frames, and the exit prompt.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/command_router.h"
#include "core/d3d_app_framework.h"
#include "core/settings_slots.h"
#include "platform/host/host.h"

class InputHandler;

// What the application object asks of the program it runs; the activity implements it.
class AppClient {
 public:
  // Once the device exists: the views, panels, managers and registrations.
  virtual void Startup() = 0;
  // Before each frame.
  virtual void PrepareFrame() = 0;
  // True when a frame was drawn.
  virtual bool DrawFrame(platform::Device& device) = 0;
  // True only when the document was saved (the exit prompt stays open otherwise).
  virtual bool SaveDocument() = 0;
  // A document or script named on the command line; false when it could not be read whole.
  virtual bool OpenPath(const std::string& path) = 0;
  // The selected item rebuilds itself (an update asked for while frames were being drawn).
  virtual void RegenerateSelected() = 0;
  // Device buffers that do not live through a reset: released before it, made again after it.
  virtual void InvalidateDeviceObjects() = 0;
  virtual void RestoreDeviceObjects() = 0;

 protected:
  ~AppClient() = default;
};

// Where the device comes from: the renderers the platform reports and the device made on one.
class DeviceSource {
 public:
  virtual std::vector<AdapterReport> Adapters() = 0;
  virtual Result<platform::RefPtr<platform::Device>> CreateDevice(D3DDeviceType type,
                                                                  const platform::PresentParameters& params) = 0;

 protected:
  ~DeviceSource() = default;
};

class CKelpaApp : public D3DAppFramework, public PlaybackFrames {
 public:
  static constexpr int kSettingsCount = static_cast<int>(SettingsSlot::Count);
  static constexpr uint32_t kResizePendingValue = 10;
  // The program's profile settings live under this key of the current user's settings.
  static constexpr const char* kProfileKey = "Software\\Vantrel\\Kelpa";
  static constexpr const char* kExitPrompt = "Do you wish to save changes before exit?";
  static constexpr const char* kSaveFailed = "The document was not saved, so the program stays open.";
  // The frame's large icon, in the program's folder.
  static constexpr const char* kLargeIcon = "icons/kelpa-256.png";

  explicit CKelpaApp(platform::Host& host);
  ~CKelpaApp() override;

  // The program it runs, the router that plays scripts and the input handler; set before InitInstance.
  // The router draws its playback frames through the application.
  void Attach(AppClient& client, CommandRouter& router, InputHandler& input);
  // How the first paint makes the device; without a source no device can be made.
  void SetDeviceSource(DeviceSource& source) { deviceSource_ = &source; }

  // The frame shown maximised with its title and icon; the title also heads the program's message boxes.
  // No device yet.
  bool InitInstance(const std::string& title);
  // One-time device start-up on the first paint; then the command line is opened. Returns the
  // framework's result; a failure has been shown and ends the program.
  uint32_t InitRenderWindow();
  void SetCommandLine(std::string commandLine) { commandLine_ = std::move(commandLine); }
  // Whether the document or script of the command line could not be read whole.
  bool CommandLineFailed() const { return commandLineFailed_; }

  void RequestRender(const char* reason = nullptr);
  void RequestRefresh();
  // Renders one frame now; false when the device drew nothing (the request then stays set).
  bool RenderFrameNow();
  bool RenderWithFlags(uint32_t flags);
  // Draws a frame only when one was requested and the frame is not minimised; the idle work of
  // paused playback and of modal loops that must not play script lines.
  bool RenderIfRequested();
  // PlaybackFrames.
  void RedrawAllNow() override;
  void DrawRequestedFrame() override { RenderIfRequested(); }
  bool OnIdle(long idleCount = 0);
  // While a progress dialog runs its job, the idle step only draws requested frames: no script line plays.
  void SetJobRunning(bool running) { jobRunning_ = running; }
  // False cancels the close.
  bool ConfirmExit();
  void GetRenderScale(float& x, float& y) const { x = y = 1.0f; }

  bool RenderRequested() const { return renderRequested_; }
  bool RefreshRequested() const { return refreshRequested_; }
  std::size_t FramesDrawn() const { return framesDrawn_; }
  platform::Host& Host() const { return host_; }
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

  AppClient* client_ = nullptr;
  CommandRouter* router_ = nullptr;
  platform::HostClient* frame_ = nullptr;
  InputHandler* input_ = nullptr;
  DeviceSource* deviceSource_ = nullptr;
  std::string commandLine_;
  platform::Size renderSize_;
  bool renderRequested_ = true;
  bool refreshRequested_ = false;
  bool resetFailureShown_ = false;
  bool commandLineFailed_ = false;
  bool jobRunning_ = false;
  std::size_t framesDrawn_ = 0;
};

extern CKelpaApp* g_pKelpaApp;

// Globals of the main loop.
extern bool g_keepIdling;
extern uint32_t g_resizePending;
extern bool g_selectionUpdateRequested;
extern std::array<std::string, CKelpaApp::kSettingsCount> g_settings;
// The settings table's entry of a slot.
inline std::string& Setting(SettingsSlot slot) { return g_settings[static_cast<size_t>(slot)]; }
