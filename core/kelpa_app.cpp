// The application object's start-up, idle step, frame rendering and exit prompt.
#include "core/kelpa_app.h"

#include "core/command_router.h"
#include "core/input_handler.h"

CKelpaApp* g_pKelpaApp = nullptr;
bool g_keepIdling = false;
uint32_t g_resizePending = 0;
bool g_selectionUpdateRequested = false;
std::array<std::string, CKelpaApp::kSettingsCount> g_settings = {
    "objects\\default.klp", "baselights\\default.jpg", "highlights\\default.jpg",
    "maps\\white.jpg",      "maps\\default.jpg",       "maps\\defaultkelpa.jpg",
    "maps\\default.jpg",    "maps\\sketch.bmp",        "objects\\default.obj",
};

namespace {
constexpr uint32_t kAllRedrawFlags = 7;
}

CKelpaApp::CKelpaApp() { g_pKelpaApp = this; }

CKelpaApp::~CKelpaApp() {
  if (g_pKelpaApp == this) g_pKelpaApp = nullptr;
}

void CKelpaApp::Attach(platform::Host* host, CommandRouter* router, InputHandler* input) {
  host_ = host;
  router_ = router;
  input_ = input;
}

void CKelpaApp::SetDeviceSource(std::function<std::vector<AdapterReport>()> adapters, DeviceFactory factory) {
  adapterSource_ = std::move(adapters);
  deviceFactory_ = std::move(factory);
}

bool CKelpaApp::InitInstance(const std::string& title) {
  if (!host_) return false;
  host_->SetTitle(title);
  host_->ShowFrame(true);
  return true;
}

uint32_t CKelpaApp::InitRenderWindow() {
  useDepthBuffer_ = true;
  const uint32_t result = Create(adapterSource_ ? adapterSource_() : std::vector<AdapterReport>{}, deviceFactory_);
  if (result != 0) return result;
  if (host_) renderSize_ = host_->RenderAreaSize();
  if (commandLine_.size() > 3 && seams_.openPath) seams_.openPath(commandLine_);
  return 0;
}

void CKelpaApp::RequestRender(const char*) { renderRequested_ = true; }

void CKelpaApp::RequestRefresh() {
  refreshRequested_ = true;
  g_keepIdling = true;
}

bool CKelpaApp::RenderFrame(std::optional<uint32_t> flags) {
  if (!IsActive()) return false;
  MakeSurfaceCurrent();
  const uint32_t frameFlags = flags ? *flags : (seams_.redrawFlags ? seams_.redrawFlags() : kAllRedrawFlags);
  if (seams_.prepareFrame) seams_.prepareFrame();
  if (seams_.setFrameFlags) seams_.setFrameFlags(frameFlags);
  bool drew = false;
  Render3DEnvironment(&drew);
  // A frame the device skipped keeps its request and the redraw flags for the next pass.
  if (!drew) return false;
  renderRequested_ = false;
  ++framesDrawn_;
  if (!flags && seams_.clearRedraw) seams_.clearRedraw();
  return true;
}

bool CKelpaApp::RenderFrameNow() { return RenderFrame(std::nullopt); }

bool CKelpaApp::RenderWithFlags(uint32_t flags) { return RenderFrame(flags); }

bool CKelpaApp::RenderIfRequested() {
  if (!renderRequested_ || (host_ && host_->IsMinimised())) return false;
  return RenderFrameNow();
}

bool CKelpaApp::CheckResize() {
  if (IsActive() && IsWindowed() && host_) {
    const platform::Size size = host_->RenderAreaSize();
    const bool usable = size.width > 0 && size.height > 0;
    if (usable && size != renderSize_) {
      SetReady(false);
      SetBackBufferSize(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height));
      if (seams_.releaseFontBuffers) seams_.releaseFontBuffers();
      if (Resize3DEnvironment() != 0) {
        // Shown once: the exit kind ends the program instead of asking again at every pass.
        if (!resetFailureShown_) {
          resetFailureShown_ = true;
          DisplayErrorMsg(framework_error::kResizeFailed, ErrorKind::Exit);
        }
        return false;
      }
      renderSize_ = size;
      if (seams_.restoreFontBuffers) seams_.restoreFontBuffers();
      if (seams_.markAllViewsDirty) seams_.markAllViewsDirty();
      RenderWithFlags(kAllRedrawFlags);
      SetReady(true);
    }
  }
  g_resizePending = 0;
  return true;
}

bool CKelpaApp::OnIdle(long) {
  if (g_resizePending != 0 && !CheckResize()) {
    g_keepIdling = false;
    return false;
  }
  if (router_ && router_->IsPlaying()) {
    g_keepIdling = router_->PlayNextLine();
    return g_keepIdling;
  }
  g_keepIdling = false;
  if (host_ && host_->IsMinimised()) return false;
  if (input_) input_->OnIdle();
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
      if (seams_.addRedrawFlags) seams_.addRedrawFlags(1);
      RenderFrameNow();
    }
    return g_keepIdling;
  } else {
    g_selectionUpdateRequested = false;
    if (seams_.addRedrawFlags) seams_.addRedrawFlags(2);
    if (seams_.regenerateSelected) seams_.regenerateSelected();
    RenderFrameNow();
  }
  if (!refreshRequested_) return g_keepIdling;
  g_keepIdling = true;
  return true;
}

bool CKelpaApp::ConfirmExit() {
  platform::DialogHost* dialogs = platform::GetDialogHost();
  if (!dialogs) return true;
  const platform::DialogAnswer answer = dialogs->ShowMessage(
      kExitPrompt, windowTitle_, platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
  if (answer == platform::DialogAnswer::No) return true;
  if (answer != platform::DialogAnswer::Yes) return false;
  // Without a document there is nothing to lose; a save that did not happen keeps the program open.
  if (!seams_.saveDocument || seams_.saveDocument()) return true;
  dialogs->ShowMessage(kSaveFailed, windowTitle_, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
  return false;
}

uint32_t CKelpaApp::InitDeviceObjects() { return seams_.startup ? seams_.startup() : 0; }

uint32_t CKelpaApp::RestoreDeviceObjects() {
  using platform::RenderState;
  platform::Device* device = Device();
  if (!device) return 0;
  device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device->SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
  device->SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
  device->SetRenderState(RenderState::DitherEnable, 0u);
  device->SetRenderState(RenderState::SpecularEnable, 0u);
  device->SetRenderState(RenderState::ZEnable, platform::ZBufferType::True);
  device->SetRenderState(RenderState::CullMode, platform::Cull::CCW);
  return 0;
}

uint32_t CKelpaApp::Render() { return seams_.drawFrame ? seams_.drawFrame() : 0; }
