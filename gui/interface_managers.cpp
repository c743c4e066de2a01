// Wiring of the interface managers into the activity, the router, the input handler and the application.
#include "gui/interface_managers.h"

#include "core/activity.h"
#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"

InterfaceManagers::InterfaceManagers(Activity& activity, CKelpaApp* app)
    : activity_(activity), app_(app), tools_(&activity.Input()) {
  g_pGUIManager = &gui_;
  g_pToolManager = &tools_;
  gui_.InstallRouterSeams(activity.Router());
  gui_.InstallInputSeams(activity.Input().Seams());
  gui_.Seams().listenerCaptured = [&input = activity.Input()] { return input.Capture() != nullptr; };
  gui_.InstallToolSeams(tools_.Seams());
  if (app_) gui_.InstallAppSeams(app_->Seams());

  ActivitySeams& seams = activity.Seams();
  seams.setRedrawFlags = [](uint32_t flags) { GUIManager::SetRedrawFlags(flags); };
  seams.renderGui = [this] {
    if (g_pDevice) gui_.Render(*g_pDevice);
  };
  seams.setViewLayout = [this](int layout) { gui_.SetViewLayout(layout); };
  seams.saveScreenshot = [this] {
    if (g_pDevice) gui_.SaveScreenshot(*g_pDevice);
  };
}

InterfaceManagers::~InterfaceManagers() { Disconnect(); }

void InterfaceManagers::Startup(const GUIManager::ViewFactory& views) {
  gui_.CreateViews(views);
  tools_.Startup();
}

void InterfaceManagers::Disconnect() {
  CommandRouterSeams& router = activity_.Router().Seams();
  router.findViewByName = nullptr;
  router.requestFullRedraw = nullptr;
  InputHandlerSeams& input = activity_.Input().Seams();
  input.isPanelHidden = nullptr;
  input.arePanelsHidden = nullptr;
  input.updateCursor = nullptr;
  input.showToolTip = nullptr;
  input.hideToolTip = nullptr;
  input.listenerAt = nullptr;
  // The captured listener is one of the elements going away with the GUI manager.
  activity_.Input().ReleaseCapture();
  ActivitySeams& seams = activity_.Seams();
  seams.setRedrawFlags = nullptr;
  seams.renderGui = nullptr;
  seams.setViewLayout = nullptr;
  seams.saveScreenshot = nullptr;
  if (app_) {
    KelpaAppSeams& app = app_->Seams();
    app.redrawFlags = nullptr;
    app.addRedrawFlags = nullptr;
    app.clearRedraw = nullptr;
    app.setFrameFlags = nullptr;
  }
}
