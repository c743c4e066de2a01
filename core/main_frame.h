// The main frame window: receives every host event, hands input to the render window, routes
// commands (render window first, then the application's command map), asks before closing.
#pragma once

#include "core/render_view.h"
#include "platform/host/host.h"

class CKelpaApp;
class InputHandler;

// The menu commands beyond the application's own; the activity answers them through its command map.
class MenuCommands {
 public:
  // False for an id the map does not handle or that is not enabled.
  virtual bool ExecuteMenuCommand(int id) = 0;
  // Disabled for an id the map does not handle.
  virtual platform::MenuItemState MenuCommandState(int id) = 0;

 protected:
  ~MenuCommands() = default;
};

class CMainFrame : public platform::HostClient {
 public:
  static constexpr platform::Size kCreationSize{1152, 842};

  CMainFrame(CKelpaApp& app, InputHandler& input, MenuCommands& commands, platform::Host& host);
  ~CMainFrame() override;

  CRenderView& View() { return view_; }

  bool OnIdle() override;
  void OnTimer(int id) override { view_.OnTimer(id); }
  void OnKeyDown(unsigned virtualKey, unsigned repeatCount, bool previouslyDown) override;
  void OnKeyUp(unsigned virtualKey) override { view_.OnKeyUp(virtualKey); }
  void OnMouseMove(unsigned flags, platform::Point position) override { view_.OnMouseMove(flags, position); }
  void OnMouseLeave() override { view_.OnMouseLeave(); }
  void OnMouseDown(platform::MouseButton button, unsigned flags, platform::Point position) override {
    view_.OnButtonDown(button, flags, position);
  }
  void OnMouseUp(platform::MouseButton button, unsigned flags, platform::Point position) override {
    view_.OnButtonUp(button, flags, position);
  }
  void OnMouseWheel(int delta, unsigned, platform::Point position) override { view_.OnMouseWheel(delta, position); }
  void OnCommand(int id) override;
  platform::MenuItemState OnUpdateCommand(int id) override;
  void OnCommandLine(const std::string& line) override;
  bool OnCloseRequest() override;
  void OnSize() override;
  void OnPaint() override { view_.OnPaint(); }

 private:
  CKelpaApp& app_;
  MenuCommands& commands_;
  CRenderView view_;
};
