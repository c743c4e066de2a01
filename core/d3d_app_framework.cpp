// Device enumeration, creation, reset, presentation and error reporting of the framework.
#include "core/d3d_app_framework.h"

#include <algorithm>
#include <iostream>
#include <optional>

using platform::Format;

// Raw pointer to the device held in device_; each path that drops that device clears this first,
// and only while it still points at that device.
platform::Device* g_pDevice = nullptr;

const char* const kExitText = "\n\nThis sample will now exit.";
// The software renderer is named as the driver reports it.
std::string SwitchingText(const std::string& renderer) {
  return "\n\nDrawing with the software renderer the driver\nreports (" + renderer +
         "), which implements\nall of OpenGL 3.3 but runs very slowly.";
}

// Maps a framework_error code to message text; any code not listed gets the generic text.
std::string FrameworkErrorText(uint32_t code) {
  using namespace framework_error;
  switch (code) {
    case kNoDirect3D:
      return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
             "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
             "match\nthe installed DirectX DLLs.";
    case kNoCompatibleDevices:
      return "Could not find any compatible Direct3D\ndevices.";
    case kNoWindowableDevices:
      return "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
             "desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
    case kNoHardwareDevice:
      return "No hardware-accelerated OpenGL renderer\nwas found.";
    case kHalNotCompatible:
      return "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
    case kNoWindowedHal:
      return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running to "
             "see a\nlist of available devices and modes.";
    case kNoDesktopHal:
      return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
             "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case kNoHalThisMode:
      return "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator with "
             "the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of available "
             "devices and modes.";
    case kNonZeroRefCount:
      return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case kMediaNotFound:
      return "Could not load required media.";
    case kResizeFailed:
      return "Could not reset the Direct3D device.";
    case kNullRefDevice:
      return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer only "
             "has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the full\n"
             "reference device.\n";
    case kOutOfMemory:
      return "Not enough memory.";
    case kOutOfVideoMemory:
      return "Not enough video memory.";
    default:
      return "Generic application error. Enable\ndebug output for detailed information.";
  }
}

namespace {

// The device's format list has no 32-bit depth format; its number is kept for the search order.
constexpr Format kD32 = static_cast<Format>(71);
// The search order for FindDepthStencilFormat: the first entry with enough bits that the adapter
// reports wins.
constexpr Format kDepthCandidates[] = {Format::D16, Format::D15S1, Format::D24X8, Format::D24S8, Format::D24X4S4, kD32};

struct DepthBits {
  uint32_t depth;
  uint32_t stencil;
};

// Depth and stencil bits of each candidate; the default branch gives the last candidate 32 depth
// bits and no stencil.
DepthBits BitsOf(Format format) {
  switch (format) {
    case Format::D16:
      return {16, 0};
    case Format::D15S1:
      return {15, 1};
    case Format::D24X8:
      return {24, 0};
    case Format::D24S8:
      return {24, 8};
    case Format::D24X4S4:
      return {24, 4};
    default:
      return {32, 0};
  }
}

// The 16-bit colour formats BuildDeviceList prefers for its starting 640x480 mode.
bool Is16Bit(Format format) {
  return format == Format::R5G6B5 || format == Format::X1R5G5B5 || format == Format::A1R5G5B5;
}

uint32_t StatusCode(platform::Status status) { return static_cast<uint32_t>(status); }

}  // namespace

// Builds one adapter's report from the renderer: the desktop mode is the screen size in X8R8G8B8,
// and the modes are the usual sizes that fit the screen followed by the desktop itself. A
// 1280x1024 screen lists four usual sizes and then the desktop; BuildDeviceList drops a repeat
// that compares equal.
AdapterReport ReportForRenderer(const std::string& rendererName, bool software, platform::Size screen) {
  AdapterReport report;
  report.description = rendererName;
  report.hardware = !software;
  report.desktop = {static_cast<uint32_t>(screen.width), static_cast<uint32_t>(screen.height), Format::X8R8G8B8};
  static constexpr DisplayMode kUsual[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  for (const DisplayMode& mode : kUsual) {
    if (mode.width <= report.desktop.width && mode.height <= report.desktop.height) report.modes.push_back(mode);
  }
  report.modes.push_back(report.desktop);
  return report;
}

D3DAppFramework::D3DAppFramework(platform::Host& host) : host_(host) {}

D3DAppFramework::~D3DAppFramework() {
  if (g_pDevice == device_.get()) g_pDevice = nullptr;
}

// Also kept as the requested size, which FillPresentParameters uses instead of the render area
// while windowed, but only when both values are nonzero.
void D3DAppFramework::SetBackBufferSize(uint32_t width, uint32_t height) {
  requestedWidth_ = width;
  requestedHeight_ = height;
  present_.backBufferWidth = width;
  present_.backBufferHeight = height;
}

// Valid only after BuildDeviceList has chosen an adapter and device; it indexes without checks.
D3DDeviceInfo& D3DAppFramework::CurrentDevice() {
  D3DAdapterInfo& adapter = adapters_[currentAdapter_];
  return adapter.devices[adapter.currentDevice];
}

// Returns the code unchanged, so callers can return its result directly; the Warning kind shows
// the bare message with a warning icon.
uint32_t D3DAppFramework::DisplayErrorMsg(uint32_t code, ErrorKind kind) {
  std::string text = FrameworkErrorText(code);
  platform::MessageIcon icon = platform::MessageIcon::Warning;
  if (kind == ErrorKind::Exit) {
    text += kExitText;
    icon = platform::MessageIcon::Error;
  } else if (kind == ErrorKind::Switching) {
    // Names the current adapter's renderer, or "none" when no adapter has been listed.
    text += SwitchingText(adapters_.empty() ? std::string("none") : adapters_[currentAdapter_].description);
  }
  // Whether the renderer is switched depends on the machine alone, so that box is a notice.
  if (kind == ErrorKind::Switching)
    platform::GetDialogHost().ShowNotice(text, windowTitle_);
  else
    platform::GetDialogHost().ShowMessage(text, windowTitle_, platform::MessageButtons::Ok, icon);
  // The exit kind ends the program, and with a failure status.
  if (kind == ErrorKind::Exit) host_.Quit(1);
  return code;
}

// Example: a minimum of 24 depth and 8 stencil bits skips D16, D15S1 and D24X8, takes D24S8 if
// reported, and otherwise finds nothing, since D24X4S4 has 4 stencil bits and the last candidate
// none.
bool D3DAppFramework::FindDepthStencilFormat(const AdapterReport& report, Format& chosen) const {
  for (Format candidate : kDepthCandidates) {
    const DepthBits bits = BitsOf(candidate);
    if (bits.depth < minDepthBits_ || bits.stencil < minStencilBits_) continue;
    if (std::ranges::find(report.depthStencilFormats, candidate) == report.depthStencilFormats.end()) continue;
    chosen = candidate;
    return true;
  }
  return false;
}

// Fills adapters_ with one entry per report, up to kMaxAdapters, so adapters_[a] matches
// reports[a]; each adapter gets at most one device, hardware or reference as reported. Returns 0
// once a windowed device is selected, or an error code.
uint32_t D3DAppFramework::BuildDeviceList(const std::vector<AdapterReport>& reports) {
  using namespace framework_error;
  adapters_.clear();
  for (const AdapterReport& report : reports) {
    if (adapters_.size() == kMaxAdapters) break;
    D3DAdapterInfo adapter;
    adapter.description = report.description;
    adapter.desktop = report.desktop;
    adapter.reducedReference = report.reducedReference;

    std::vector<DisplayMode> modes;
    // The desktop format is tried even when no listed mode uses it, because windowed use depends
    // on it.
    std::vector<Format> formats{report.desktop.format};
    for (const DisplayMode& mode : report.modes) {
      // Modes under 640x400 and exact repeats are dropped; formats past kMaxFormats are never
      // tried, so their modes find no usable entry later.
      if (mode.width < 640 || mode.height < 400) continue;
      if (std::ranges::find(modes, mode) != modes.end()) continue;
      modes.push_back(mode);
      if (std::ranges::find(formats, mode.format) == formats.end() && formats.size() < kMaxFormats) {
        formats.push_back(mode.format);
      }
    }
    // Stable sort: formats in descending order of their values, then width and height ascending,
    // keeping report order among equal modes.
    std::ranges::stable_sort(modes, [](const DisplayMode& a, const DisplayMode& b) {
      if (a.format != b.format) return a.format > b.format;
      if (a.width != b.width) return a.width < b.width;
      return a.height < b.height;
    });

    D3DDeviceInfo device;
    device.type = report.hardware ? D3DDeviceType::Hardware : D3DDeviceType::Reference;
    struct Usable {
      Format format;
      uint32_t behavior;
      Format depth;
    };
    std::vector<Usable> usable;
    bool desktopFormatUsable = false;
    for (Format format : formats) {
      if (std::ranges::find(report.backBufferFormats, format) == report.backBufferFormats.end()) continue;
      std::optional<uint32_t> behavior;
      if (report.hardwareTransformAndLight) {
        using namespace vertex_processing;
        // Vertex processing is tried from pure hardware to mixed, pure only when the report allows
        // it; the first kind ConfirmDevice accepts wins, and software is the last try, also
        // without hardware transform and light.
        const uint32_t tries[] = {kPure | kHardware, kHardware, kMixed};
        for (uint32_t candidate : tries) {
          if (candidate == (kPure | kHardware) && !report.pureDevice) continue;
          if (ConfirmDevice(device.type, candidate, format)) {
            behavior = candidate;
            break;
          }
        }
      }
      if (!behavior && ConfirmDevice(device.type, vertex_processing::kSoftware, format)) {
        behavior = vertex_processing::kSoftware;
      }
      if (!behavior) continue;
      Format depth = Format::Unknown;
      // With a depth buffer, a colour format is unusable when no depth format fits; the depth
      // format depends on the report alone, so it is the same for every format of one adapter.
      if (useDepthBuffer_ && !FindDepthStencilFormat(report, depth)) continue;
      usable.push_back({format, *behavior, depth});
      if (format == report.desktop.format) desktopFormatUsable = true;
    }
    bool found16Bit = false;
    for (const DisplayMode& mode : modes) {
      // Modes keep the sorted order and take the behaviour and depth format found for their colour
      // format.
      const auto it = std::ranges::find(usable, mode.format, &Usable::format);
      if (it == usable.end()) continue;
      if (device.modes.size() == kMaxModesPerDevice) break;
      device.modes.push_back({mode.width, mode.height, mode.format, it->behavior, it->depth});
      // The starting mode is the first 640x480 mode, moved to each later 640x480 mode until a
      // 16-bit one is taken; with none 16-bit it ends on the last, and with no 640x480 mode
      // currentMode keeps its initial value.
      if (mode.width == 640 && mode.height == 480 && !found16Bit) {
        device.currentMode = device.modes.size() - 1;
        found16Bit = Is16Bit(mode.format);
      }
    }
    // A window's back buffer takes the desktop format, so windowed use needs that format usable as
    // well as the adapter's ability.
    device.canDoWindowed = report.canRenderWindowed && desktopFormatUsable;
    device.windowed = true;
    // Hardware devices are listed even without modes, so the reasons below can tell them apart.
    if (!device.modes.empty() || device.type == D3DDeviceType::Hardware) adapter.devices.push_back(device);
    // The adapter is kept even without a device, so indices stay parallel to the reports read
    // below.
    adapters_.push_back(std::move(adapter));
  }

  bool anyUsable = false;
  for (const D3DAdapterInfo& adapter : adapters_) {
    for (const D3DDeviceInfo& device : adapter.devices) anyUsable = anyUsable || !device.modes.empty();
  }
  if (!anyUsable) return kNoCompatibleDevices;

  // Reasons why no hardware device serves, used only when the selected device is a reference one.
  bool hardwareExists = false, hardwareHasModes = false, hardwareWindowed = false, hardwareDesktop = false;
  for (std::size_t a = 0; a < adapters_.size(); ++a) {
    for (const D3DDeviceInfo& device : adapters_[a].devices) {
      if (device.type != D3DDeviceType::Hardware) continue;
      hardwareExists = true;
      hardwareHasModes = hardwareHasModes || !device.modes.empty();
      hardwareWindowed = hardwareWindowed || reports[a].canRenderWindowed;
      hardwareDesktop = hardwareDesktop || (device.canDoWindowed && !device.modes.empty());
    }
  }
  // Selects the first device, in adapter order, that can run windowed and has modes, and starts
  // windowed on it.
  for (std::size_t a = 0; a < adapters_.size(); ++a) {
    for (std::size_t d = 0; d < adapters_[a].devices.size(); ++d) {
      D3DDeviceInfo& device = adapters_[a].devices[d];
      if (!device.canDoWindowed || device.modes.empty()) continue;
      currentAdapter_ = a;
      adapters_[a].currentDevice = d;
      windowed_ = true;
      if (device.type == D3DDeviceType::Reference) {
        // The first matching reason picks the notice: no hardware device, hardware without modes,
        // hardware that cannot render windowed, then kNoHalThisMode or kNoDesktopHal by whether
        // some hardware device has windowed modes.
        if (!hardwareExists) {
          DisplayErrorMsg(kNoHardwareDevice, ErrorKind::Switching);
        } else if (!hardwareHasModes) {
          DisplayErrorMsg(kHalNotCompatible, ErrorKind::Switching);
        } else if (!hardwareWindowed) {
          DisplayErrorMsg(kNoWindowedHal, ErrorKind::Switching);
        } else if (hardwareDesktop) {
          DisplayErrorMsg(kNoHalThisMode, ErrorKind::Switching);
        } else {
          DisplayErrorMsg(kNoDesktopHal, ErrorKind::Switching);
        }
      }
      return 0;
    }
  }
  // Devices with modes exist, but none can run in a window.
  return kNoWindowableDevices;
}

// Order: list devices, start the timer, OneTimeSceneInit, then Initialize3DEnvironment; the first
// failure is shown with the Exit kind, which quits the host, and its code is returned. ready_ is
// set only when all succeed.
uint32_t D3DAppFramework::Create(std::vector<AdapterReport> adapters, DeviceFactory factory) {
  factory_ = std::move(factory);
  reports_ = std::move(adapters);
  // Without a factory no device can be created, which is reported as kNoDirect3D.
  if (!factory_) {
    const uint32_t code = framework_error::kNoDirect3D;
    return DisplayErrorMsg(code, ErrorKind::Exit);
  }
  if (const uint32_t error = BuildDeviceList(reports_)) return DisplayErrorMsg(error, ErrorKind::Exit);
  timer_.Query(TimerCommand::Start);
  if (const uint32_t error = OneTimeSceneInit()) return DisplayErrorMsg(error, ErrorKind::Exit);
  if (const uint32_t error = Initialize3DEnvironment()) return DisplayErrorMsg(error, ErrorKind::Exit);
  ready_ = true;
  return 0;
}

uint32_t D3DAppFramework::AdjustWindowForChange() {
  // Fullscreen follows windowed_; nothing here fails, so the result is always 0.
  host_.SetFullscreen(!windowed_);
  return 0;
}

void D3DAppFramework::FillPresentParameters() {
  // Reads the current adapter, device and mode, so BuildDeviceList must have run and the device
  // must have a mode at currentMode.
  const D3DAdapterInfo& adapter = adapters_[currentAdapter_];
  const D3DDeviceInfo& device = adapter.devices[adapter.currentDevice];
  const D3DModeInfo& mode = device.modes[device.currentMode];
  present_.enableAutoDepthStencil = useDepthBuffer_;
  if (useDepthBuffer_) present_.autoDepthStencilFormat = mode.depthStencilFormat;
  present_.lockableBackBuffer = true;
  if (windowed_) {
    platform::Size size = host_.RenderAreaSize();
    if (requestedWidth_ != 0 && requestedHeight_ != 0) {
      size = {static_cast<int>(requestedWidth_), static_cast<int>(requestedHeight_)};
    }
    // A zero-sized render area still gives a 1x1 back buffer.
    present_.backBufferWidth = static_cast<uint32_t>(std::max(size.width, 1));
    present_.backBufferHeight = static_cast<uint32_t>(std::max(size.height, 1));
    present_.backBufferFormat = adapter.desktop.format;
  } else {
    present_.backBufferWidth = mode.width;
    present_.backBufferHeight = mode.height;
    present_.backBufferFormat = mode.format;
  }
}

void D3DAppFramework::ReleaseDevice() {
  if (g_pDevice == device_.get()) g_pDevice = nullptr;
  device_ = nullptr;
}

uint32_t D3DAppFramework::Initialize3DEnvironment() {
  // The loop runs at most twice: once on the selected device and once more after a failing
  // hardware device is swapped for the adapter's reference device, whose own failure returns.
  for (;;) {
    AdjustWindowForChange();
    FillPresentParameters();
    D3DDeviceInfo& device = CurrentDevice();
    MakeSurfaceCurrent();
    if (device.type == D3DDeviceType::Reference && adapters_[currentAdapter_].reducedReference) {
      DisplayErrorMsg(framework_error::kNullRefDevice, ErrorKind::Warning);
    }
    Result<platform::RefPtr<platform::Device>> created = factory_(device.type, present_);
    // A factory failure returns NotAvailable at once, with no fallback; the reason goes to
    // standard error.
    if (!created) {
      std::cerr << "kelpa: the device could not be created: " << created.reason() << std::endl;
      return StatusCode(platform::Status::NotAvailable);
    }
    device_ = std::move(created.value());
    g_pDevice = device_.get();
    uint32_t error = InitDeviceObjects();
    // RestoreDeviceObjects runs only after InitDeviceObjects succeeded, and active_ is set only
    // when both did.
    if (error == 0) error = RestoreDeviceObjects();
    if (error == 0) {
      active_ = true;
      return 0;
    }
    // Teardown runs in reverse of setup before the device is released.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    ReleaseDevice();
    // A hardware device that fails its hooks falls back once to the adapter's reference device.
    D3DAdapterInfo& adapter = adapters_[currentAdapter_];
    const auto reference = std::ranges::find(adapter.devices, D3DDeviceType::Reference, &D3DDeviceInfo::type);
    if (device.type != D3DDeviceType::Hardware || reference == adapter.devices.end() || reference->modes.empty()) {
      return error;
    }
    adapter.currentDevice = static_cast<std::size_t>(reference - adapter.devices.begin());
    // Windowed follows what the reference device allows, and the notice carries the failing hook's
    // code.
    windowed_ = reference->canDoWindowed;
    DisplayErrorMsg(error, ErrorKind::Switching);
  }
}

void D3DAppFramework::MakeSurfaceCurrent() {
  if (platform::RenderSurface* surface = host_.Surface()) surface->MakeCurrent();
}

// Order: invalidate, Reset with present_, restore; callers fill present_ first, and each failing
// step returns its code and skips the rest.
uint32_t D3DAppFramework::Resize3DEnvironment() {
  if (!device_) return StatusCode(platform::Status::InvalidCall);
  MakeSurfaceCurrent();
  if (const uint32_t error = InvalidateDeviceObjects()) return error;
  const platform::Status reset = device_->Reset(present_);
  if (platform::Failed(reset)) return StatusCode(reset);
  if (const uint32_t error = RestoreDeviceObjects()) return error;
  // While frame moving is paused, singleStep_ makes the next Render3DEnvironment run FrameMove
  // once.
  if (!frameMoving_) {
    singleStep_ = true;
    timer_.Query(TimerCommand::Start);
    timer_.Query(TimerCommand::Stop);
  }
  return 0;
}

// *drew tells whether a frame was presented; a lost device draws nothing and returns 0, so a later
// call tries again.
uint32_t D3DAppFramework::Render3DEnvironment(bool* drew) {
  if (drew) *drew = false;
  if (!device_) return 0;
  MakeSurfaceCurrent();
  const platform::Status level = device_->TestCooperativeLevel();
  if (level == platform::Status::DeviceLost) return 0;
  // A device waiting for a reset gets the desktop format again when windowed, then goes through
  // Resize3DEnvironment; this call presents no frame.
  if (level == platform::Status::DeviceNotReset) {
    if (windowed_) present_.backBufferFormat = adapters_[currentAdapter_].desktop.format;
    return Resize3DEnvironment();
  }
  const double appTime = timer_.Query(TimerCommand::GetAppTime);
  const double elapsed = timer_.Query(TimerCommand::GetElapsedTime);
  // A second frame within the same clock tick is skipped.
  if (frameMoving_ && elapsed == 0.0) return 0;
  // Time values and FrameMove advance only while moving or for one single step; Render and Present
  // run on every call that gets this far.
  if (frameMoving_ || singleStep_) {
    time_ = static_cast<float>(appTime);
    elapsedTime_ = static_cast<float>(elapsed);
    if (const uint32_t error = FrameMove()) return error;
    singleStep_ = false;
  }
  if (const uint32_t error = Render()) return error;
  device_->Present();
  if (drew) *drew = true;
  return 0;
}

uint32_t D3DAppFramework::ToggleFullscreen() {
  D3DDeviceInfo& device = CurrentDevice();
  // Switching is tried only with a device that is windowed now or can be. A successful resize ends
  // it; a failed switch into fullscreen returns InvalidCall, while a failed switch back to a
  // window falls through to the forced windowed path.
  if (device_ && (windowed_ || device.canDoWindowed)) {
    ready_ = false;
    windowed_ = !windowed_;
    device.windowed = windowed_;
    AdjustWindowForChange();
    FillPresentParameters();
    if (Resize3DEnvironment() == 0) {
      ready_ = true;
      return 0;
    }
    if (!windowed_) return StatusCode(platform::Status::InvalidCall);
  }
  // Force windowed operation on the first device that allows it.
  for (std::size_t a = 0; a < adapters_.size(); ++a) {
    for (std::size_t d = 0; d < adapters_[a].devices.size(); ++d) {
      D3DDeviceInfo& candidate = adapters_[a].devices[d];
      // The first device, in adapter order, that can be windowed and has modes is chosen.
      if (!candidate.canDoWindowed || candidate.modes.empty()) continue;
      currentAdapter_ = a;
      adapters_[a].currentDevice = d;
      candidate.windowed = windowed_ = true;
      ready_ = false;
      InvalidateDeviceObjects();
      DeleteDeviceObjects();
      if (device_) {
        platform::Device* raw = device_.get();
        if (g_pDevice == raw) g_pDevice = nullptr;
        // The extra reference keeps the device alive past device_ = nullptr, so the count Release
        // returns shows whether anything else still holds it; any remaining holder ends the
        // program with kNonZeroRefCount.
        raw->AddRef();
        device_ = nullptr;
        if (raw->Release() > 0) {
          DisplayErrorMsg(framework_error::kNonZeroRefCount, ErrorKind::Exit);
          return framework_error::kNonZeroRefCount;
        }
      }
      // A new device is built on the chosen one; failure ends the program through the Exit kind.
      if (const uint32_t error = Initialize3DEnvironment()) return DisplayErrorMsg(error, ErrorKind::Exit);
      ready_ = true;
      return 0;
    }
  }
  return StatusCode(platform::Status::InvalidCall);
}
