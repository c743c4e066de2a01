// Command routing, close prompt and size reporting of the main frame.
#include "core/main_frame.h"

#include "core/app_commands.h"
#include "core/command_router.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"

CMainFrame::CMainFrame(CKelpaApp& app, InputHandler& input, MenuCommands& commands, platform::Host& host)
    : app_(app), commands_(commands), view_(app, input, host) {
  app.SetFrame(this);
}

CMainFrame::~CMainFrame() {
  if (app_.Frame() == this) app_.SetFrame(nullptr);
}

bool CMainFrame::OnIdle() { return app_.OnIdle(0); }

void CMainFrame::OnKeyDown(unsigned virtualKey, unsigned, bool) { view_.OnKeyDown(virtualKey); }

void CMainFrame::OnCommand(int id) {
  if (view_.OnCommand(id) || HandleAppCommand(app_, id)) return;
  commands_.ExecuteMenuCommand(id);
  // A menu choice that asked for a redraw is shown at once, not at the next input.
  if (g_redraw.requested != 0) app_.RequestRender();
}

platform::MenuItemState CMainFrame::OnUpdateCommand(int id) {
  if (std::optional<platform::MenuItemState> state = AppCommandState(id)) return *state;
  return commands_.MenuCommandState(id);
}

void CMainFrame::OnCommandLine(const std::string& line) { g_pCommandRouter->SendCommand(line); }

bool CMainFrame::OnCloseRequest() { return app_.ConfirmExit(); }

void CMainFrame::OnSize() { g_resizePending = CKelpaApp::kResizePendingValue; }
