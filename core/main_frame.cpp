// Command routing, close prompt and size reporting of the main frame.
#include "core/main_frame.h"

#include "core/command_router.h"
#include "core/kelpa_app.h"

CMainFrame::CMainFrame(CKelpaApp& app, InputHandler& input, platform::Host& host) : app_(app), view_(app, input, host) {
  app.SetFrame(this);
}

CMainFrame::~CMainFrame() {
  if (app_.Frame() == this) app_.SetFrame(nullptr);
}

void CMainFrame::SetCommandMap(std::function<bool(int)> onCommand,
                               std::function<std::optional<platform::MenuItemState>(int)> onUpdate) {
  onCommand_ = std::move(onCommand);
  onUpdate_ = std::move(onUpdate);
}

bool CMainFrame::OnIdle() { return app_.OnIdle(0); }

void CMainFrame::OnKeyDown(unsigned virtualKey, unsigned, bool) { view_.OnKeyDown(virtualKey); }

void CMainFrame::OnCommand(int id) {
  if (view_.OnCommand(id)) return;
  if (onCommand_) onCommand_(id);
}

platform::MenuItemState CMainFrame::OnUpdateCommand(int id) {
  if (onUpdate_) {
    if (std::optional<platform::MenuItemState> state = onUpdate_(id)) return *state;
  }
  return {false, false};
}

void CMainFrame::OnCommandLine(const std::string& line) {
  if (g_pCommandRouter) g_pCommandRouter->SendCommand(line);
}

bool CMainFrame::OnCloseRequest() { return app_.ConfirmExit(); }

void CMainFrame::OnSize() { g_resizePending = CKelpaApp::kResizePendingValue; }
