// The application object's start-up, idle step, frame rendering and exit prompt.
#include "core/kelpa_app.h"

#include <algorithm>

#include "core/command_router.h"
#include "core/input_handler.h"
#include "core/redraw.h"
#include "platform/files/program_folder.h"

CKelpaApp* g_pKelpaApp = nullptr;
bool g_keepIdling = false;
uint32_t g_resizePending = 0;
bool g_selectionUpdateRequested = false;
// Each slot starts as its `kSettingsStart` entry, copied before any code runs.
std::array<std::string, CKelpaApp::kSettingsCount> g_settings = [] {
  std::array<std::string, CKelpaApp::kSettingsCount> start;
  std::ranges::copy(kSettingsStart, start.begin());
  return start;
}();

CKelpaApp::CKelpaApp(platform::Host& host) : D3DAppFramework(host) {}

CKelpaApp::~CKelpaApp() = default;

void CKelpaApp::Attach(AppClient& client, CommandRouter& router, InputHandler& input) {
  client_ = &client;
  router_ = &router;
  input_ = &input;
  // The router then draws its playback frames through `RedrawAllNow` and `DrawRequestedFrame` of
  // this object.
  router.SetPlaybackFrames(this);
}

bool CKelpaApp::InitInstance(const std::string& title) {
  // The program's boxes carry its name too.
  windowTitle_ = title;
  host_.SetTitle(title);
  host_.ShowFrame(true);
  host_.SetIcon(platform::ProgramFolder() / kLargeIcon);
  return true;
}

uint32_t CKelpaApp::InitRenderWindow() {
  useDepthBuffer_ = true;
  // Without a source, the framework receives an empty adapter list.
  std::vector<AdapterReport> adapters = deviceSource_ ? deviceSource_->Adapters() : std::vector<AdapterReport>{};
  const uint32_t result =
      Create(std::move(adapters), [this](D3DDeviceType type, const platform::PresentParameters& params) {
        return deviceSource_->CreateDevice(type, params);
      });
  if (result != 0) return result;
  renderSize_ = host_.RenderAreaSize();
  // A command line of three characters or fewer opens nothing. A failed open only sets the flag;
  // the program goes on.
  if (commandLine_.size() > 3 && client_ && !client_->OpenPath(commandLine_)) commandLineFailed_ = true;
  return 0;
}

// The reason is ignored; any caller only sets the request flag.
void CKelpaApp::RequestRender(const char*) { renderRequested_ = true; }

void CKelpaApp::RequestRefresh() {
  refreshRequested_ = true;
  // `g_keepIdling` keeps the idle loop running so the next `OnIdle` pass can draw the refresh.
  g_keepIdling = true;
}

bool CKelpaApp::RenderFrame(std::optional<uint32_t> flags) {
  if (!IsActive()) return false;
  MakeSurfaceCurrent();
  // Explicit flags draw just those and leave `g_redraw.requested` untouched. Without them the
  // pending request is drawn and cleared once a frame really drew.
  const uint32_t frameFlags = flags ? *flags : g_redraw.requested;
  if (client_) client_->PrepareFrame();
  g_redraw.frame = frameFlags;
  bool drew = false;
  Render3DEnvironment(&drew);
  // A frame the device skipped keeps its request and the redraw flags for the next pass.
  if (!drew) return false;
  renderRequested_ = false;
  ++framesDrawn_;
  if (!flags) ClearRedraw();
  return true;
}

bool CKelpaApp::RenderFrameNow() { return RenderFrame(std::nullopt); }

bool CKelpaApp::RenderWithFlags(uint32_t flags) { return RenderFrame(flags); }

void CKelpaApp::RedrawAllNow() {
  RequestFullRedraw();
  RenderFrameNow();
}

bool CKelpaApp::RenderIfRequested() {
  if (!renderRequested_ || host_.IsMinimised()) return false;
  return RenderFrameNow();
}

bool CKelpaApp::CheckResize() {
  if (IsActive() && IsWindowed()) {
    const platform::Size size = host_.RenderAreaSize();
    const bool usable = size.width > 0 && size.height > 0;
    if (usable && size != renderSize_) {
      // The order matters: not ready, then the new size, client buffers released, device reset,
      // buffers restored, a full redraw, and ready again.
      SetReady(false);
      SetBackBufferSize(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height));
      if (client_) client_->InvalidateDeviceObjects();
      if (Resize3DEnvironment() != 0) {
        // Shown once: the exit kind ends the program instead of asking again at every pass.
        if (!resetFailureShown_) {
          resetFailureShown_ = true;
          DisplayErrorMsg(framework_error::kResizeFailed, ErrorKind::Exit);
        }
        // `g_resizePending` stays set on failure, so every later idle pass tries the resize again.
        return false;
      }
      renderSize_ = size;
      if (client_) client_->RestoreDeviceObjects();
      MarkAllViewsDirty();
      RenderWithFlags(redraw::kAll);
      SetReady(true);
    }
  }
  // The pending mark is cleared even when nothing changed, such as a zero-sized or unchanged area,
  // or a full-screen device.
  g_resizePending = 0;
  return true;
}

// Returns whether the idle loop should run again, mirrored in `g_keepIdling`. A pending resize
// comes first, then a running job, then script playback, and only then input idle work and frame
// drawing.
bool CKelpaApp::OnIdle(long) {
  if (g_resizePending != 0 && !CheckResize()) {
    g_keepIdling = false;
    return false;
  }
  if (jobRunning_) {
    g_keepIdling = false;
    RenderIfRequested();
    return false;
  }
  if (router_ && router_->IsPlaying()) {
    // The pass that finds the script's end takes one more, which draws what the script asked for; a paused
    // script waits for input.
    g_keepIdling = router_->PlayNextLine() || !router_->IsPlaying();
    return g_keepIdling;
  }
  g_keepIdling = false;
  if (host_.IsMinimised()) return false;
  if (input_) input_->OnIdle();
  // A requested frame wins over a refresh; a selection update asked for meanwhile is handled on
  // the next pass.
  if (renderRequested_) {
    // A skipped frame is tried again at the next pass rather than waiting for input.
    if (!RenderFrameNow()) g_keepIdling = IsActive();
    if (g_selectionUpdateRequested) {
      g_keepIdling = true;
      return true;
    }
  } else if (!g_selectionUpdateRequested) {
    if (refreshRequested_) {
      refreshRequested_ = false;
      AddRedrawFlags(redraw::kViews);
      RenderFrameNow();
    }
    return g_keepIdling;
  } else {
    // The update flag is cleared before regenerating, so a new request made during it is not lost.
    g_selectionUpdateRequested = false;
    AddRedrawFlags(redraw::kScene);
    if (client_) client_->RegenerateSelected();
    RenderFrameNow();
  }
  // A refresh still pending after this pass keeps the loop alive for the next one.
  if (!refreshRequested_) return g_keepIdling;
  g_keepIdling = true;
  return true;
}

bool CKelpaApp::ConfirmExit() {
  platform::DialogHost& dialogs = platform::GetDialogHost();
  const platform::DialogAnswer answer = dialogs.ShowMessage(
      kExitPrompt, windowTitle_, platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
  // No closes without saving, and Cancel or any other answer keeps the program open.
  if (answer == platform::DialogAnswer::No) return true;
  if (answer != platform::DialogAnswer::Yes) return false;
  // Without a document there is nothing to lose; a save that did not happen keeps the program open.
  if (!client_ || client_->SaveDocument()) return true;
  dialogs.ShowMessage(kSaveFailed, windowTitle_, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
  return false;
}

uint32_t CKelpaApp::InitDeviceObjects() {
  if (client_) client_->Startup();
  return 0;
}

uint32_t CKelpaApp::RestoreDeviceObjects() {
  using platform::RenderState;
  platform::Device* device = Device();
  // Without a device, no state is set and success is still reported.
  if (!device) return 0;
  // Blending draws source alpha over the destination; dithering and specular are off, depth
  // testing is on, and counter-clockwise faces are culled.
  device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device->SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
  device->SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
  device->SetRenderState(RenderState::DitherEnable, 0u);
  device->SetRenderState(RenderState::SpecularEnable, 0u);
  device->SetRenderState(RenderState::ZEnable, platform::ZBufferType::True);
  device->SetRenderState(RenderState::CullMode, platform::Cull::CCW);
  return 0;
}

uint32_t CKelpaApp::Render() {
  // The client's own result is dropped; the framework always sees success.
  if (client_ && Device()) client_->DrawFrame(*Device());
  return 0;
}
