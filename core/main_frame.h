// The main frame window: receives every host event, hands input to the render window, routes
// commands (render window first, then the application's command map), asks before closing.
#pragma once

#include <functional>
#include <optional>

#include "core/render_view.h"
#include "platform/host/host.h"

class CKelpaApp;
class InputHandler;

class CMainFrame : public platform::HostClient {
 public:
  static constexpr platform::Size kCreationSize{1152, 842};

  CMainFrame(CKelpaApp& app, InputHandler& input, platform::Host& host);
  ~CMainFrame() override;

  // The application's command map (built by the activity): handles a command id, and says
  // whether an id is handled and its check state. Unhandled ids are disabled.
  void SetCommandMap(std::function<bool(int id)> onCommand,
                     std::function<std::optional<platform::MenuItemState>(int id)> onUpdate);

  CRenderView& View() { return view_; }

  bool OnIdle() override;
  void OnTimer(int id) override { view_.OnTimer(id); }
  void OnKeyDown(unsigned virtualKey, unsigned repeatCount, bool previouslyDown) override;
  void OnKeyUp(unsigned virtualKey) override { view_.OnKeyUp(virtualKey); }
  void OnMouseMove(unsigned flags, platform::Point position) override { view_.OnMouseMove(flags, position); }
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
  CRenderView view_;
  std::function<bool(int)> onCommand_;
  std::function<std::optional<platform::MenuItemState>(int)> onUpdate_;
};
