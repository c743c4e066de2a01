// The device application framework: enumerates the adapters, devices and modes the platform
// offers, creates the device on the render area, resets it, presents frames, times them and
// reports its failures with fixed texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/app_commands.h"
#include "core/frame_timer.h"
#include "platform/gfx/device.h"
#include "platform/host/host.h"

// The device every renderer draws through; set while the framework has one.
extern platform::Device* g_pDevice;

enum class D3DDeviceType : uint32_t { Hardware = 1, Reference = 2 };
// How DisplayErrorMsg presents an error.
enum class ErrorKind : uint32_t { Warning = 0, Exit = 1, Switching = 2 };

namespace framework_error {
inline constexpr uint32_t kNoDirect3D = 0x82000001;
inline constexpr uint32_t kNoCompatibleDevices = 0x82000003;
inline constexpr uint32_t kNoWindowableDevices = 0x82000004;
inline constexpr uint32_t kNoHardwareDevice = 0x82000005;
inline constexpr uint32_t kHalNotCompatible = 0x82000006;
inline constexpr uint32_t kNoWindowedHal = 0x82000007;
inline constexpr uint32_t kNoDesktopHal = 0x82000008;
inline constexpr uint32_t kNoHalThisMode = 0x82000009;
inline constexpr uint32_t kNonZeroRefCount = 0x8200000A;
inline constexpr uint32_t kMediaNotFound = 0x8200000B;
inline constexpr uint32_t kResizeFailed = 0x8200000C;
inline constexpr uint32_t kNullRefDevice = 0x8200000D;
inline constexpr uint32_t kOutOfMemory = 0x8007000E;
inline constexpr uint32_t kOutOfVideoMemory = 0x8876017C;
}  // namespace framework_error

// The message for an error code, without the appended exit or switching text.
std::string FrameworkErrorText(uint32_t code);
extern const char* const kExitText;
extern const char* const kSwitchingText;

// Vertex-processing behaviour flags of a mode.
namespace vertex_processing {
inline constexpr uint32_t kSoftware = 0x20;
inline constexpr uint32_t kHardware = 0x40;
inline constexpr uint32_t kMixed = 0x80;
inline constexpr uint32_t kPure = 0x10;
}  // namespace vertex_processing

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  platform::Format format = platform::Format::X8R8G8B8;
  bool operator==(const DisplayMode&) const = default;
};

// What the platform says one adapter offers. A hardware renderer is offered as the hardware
// device, a software rasteriser as the reference device.
struct AdapterReport {
  std::string description;
  bool hardware = false;
  DisplayMode desktop;
  std::vector<DisplayMode> modes;  // as the display lists them, duplicates allowed
  std::vector<platform::Format> backBufferFormats{platform::Format::X8R8G8B8, platform::Format::A8R8G8B8};
  std::vector<platform::Format> depthStencilFormats{platform::Format::D24S8};
  bool canRenderWindowed = true;
  bool hardwareTransformAndLight = true;
  bool pureDevice = true;
  bool reducedReference = false;  // a reference device that renders nothing
};

// The report for a GL renderer on the host's display: the display's own mode and the usual
// smaller ones, all 32-bit.
AdapterReport ReportForRenderer(const std::string& rendererName, bool software, platform::Size screen);

struct D3DModeInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  platform::Format format = platform::Format::Unknown;
  uint32_t behavior = 0;
  platform::Format depthStencilFormat = platform::Format::Unknown;
};

struct D3DDeviceInfo {
  D3DDeviceType type = D3DDeviceType::Hardware;
  std::vector<D3DModeInfo> modes;
  std::size_t currentMode = 0;
  bool canDoWindowed = false;
  bool windowed = true;
};

struct D3DAdapterInfo {
  std::string description;
  DisplayMode desktop;
  std::vector<D3DDeviceInfo> devices;
  std::size_t currentDevice = 0;
  bool reducedReference = false;
};

// Makes the device on the render surface (or without one, the null device).
using DeviceFactory = std::function<Result<platform::RefPtr<platform::Device>>(
    D3DDeviceType type, const platform::PresentParameters& params)>;

class D3DAppFramework {
 public:
  static constexpr std::size_t kMaxModesPerDevice = 150;
  static constexpr std::size_t kMaxAdapters = 10;
  static constexpr std::size_t kMaxFormats = 20;

  // The host whose render area is the device window.
  explicit D3DAppFramework(platform::Host& host);
  virtual ~D3DAppFramework();
  D3DAppFramework(const D3DAppFramework&) = delete;
  D3DAppFramework& operator=(const D3DAppFramework&) = delete;

  // Creates the device; 0 or the error code (already shown to the user).
  uint32_t Create(std::vector<AdapterReport> adapters, DeviceFactory factory);
  // Draws one frame when the device allows; `drew` tells whether a frame was presented.
  uint32_t Render3DEnvironment(bool* drew = nullptr);
  uint32_t Resize3DEnvironment();
  uint32_t ToggleFullscreen();
  uint32_t DisplayErrorMsg(uint32_t code, ErrorKind kind);
  double Timer(TimerCommand command) { return timer_.Query(command); }
  void SetTimerClock(std::function<double()> clock) { timer_ = FrameTimer(std::move(clock)); }

  // Seconds between the last two frames.
  float ElapsedTime() const { return elapsedTime_; }
  bool IsActive() const { return active_; }
  bool IsReady() const { return ready_; }
  void SetReady(bool ready) { ready_ = ready; }
  bool IsWindowed() const { return windowed_; }
  platform::Device* Device() const { return device_.get(); }
  const std::vector<D3DAdapterInfo>& Adapters() const { return adapters_; }
  std::size_t CurrentAdapter() const { return currentAdapter_; }
  const platform::PresentParameters& PresentParams() const { return present_; }
  // The back-buffer size asked for at the next reset.
  void SetBackBufferSize(uint32_t width, uint32_t height);

 protected:
  // Hooks, in the order the framework runs them; each returns 0 or an error code.
  virtual uint32_t AdjustWindowForChange();
  virtual bool ConfirmDevice(D3DDeviceType, uint32_t /*behavior*/, platform::Format) { return true; }
  virtual uint32_t OneTimeSceneInit() { return 0; }
  virtual uint32_t InitDeviceObjects() { return 0; }
  virtual uint32_t RestoreDeviceObjects() { return 0; }
  virtual uint32_t FrameMove() { return 0; }
  virtual uint32_t Render() { return 0; }
  virtual uint32_t InvalidateDeviceObjects() { return 0; }
  virtual uint32_t DeleteDeviceObjects() { return 0; }
  virtual uint32_t FinalCleanup() { return 0; }

  // The device's GL context must be current on this thread for every call on it.
  void MakeSurfaceCurrent();

  platform::Host& host_;
  // The caption of the framework's message boxes: the frame's title.
  std::string windowTitle_ = kProductName;
  bool useDepthBuffer_ = false;
  uint32_t minDepthBits_ = 15;
  uint32_t minStencilBits_ = 1;
  bool frameMoving_ = true;
  bool singleStep_ = false;
  float time_ = 0;
  float elapsedTime_ = 0;

 private:
  uint32_t BuildDeviceList(const std::vector<AdapterReport>& reports);
  bool FindDepthStencilFormat(const AdapterReport& report, platform::Format& chosen) const;
  uint32_t Initialize3DEnvironment();
  void FillPresentParameters();
  void ReleaseDevice();
  D3DDeviceInfo& CurrentDevice();

  DeviceFactory factory_;
  std::vector<AdapterReport> reports_;
  std::vector<D3DAdapterInfo> adapters_;
  std::size_t currentAdapter_ = 0;
  platform::RefPtr<platform::Device> device_;
  platform::PresentParameters present_;
  uint32_t requestedWidth_ = 0;
  uint32_t requestedHeight_ = 0;
  bool windowed_ = true;
  bool active_ = false;
  bool ready_ = false;
  FrameTimer timer_;
};
