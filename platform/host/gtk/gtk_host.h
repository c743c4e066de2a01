// The interactive host: a GTK 3 window with a menu bar over a GL area, native dialogs, and the
// GLib main loop with an idle source that repeats while the program asks for it.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/host/host.h"
#include "platform/host/key_presses.h"

namespace platform::gtk {

class GtkHost : public Host {
 public:
  // Opens the display; false when there is none (the program then runs headless).
  static bool OpenDisplay(int* argc, char*** argv);

  GtkHost(Size initialSize);
  ~GtkHost() override;

  int Run(HostClient& client) override;
  void Quit(int status) override;
  void PumpPending() override;
  void WaitForWork() override;
  void SetTimer(int id, unsigned milliseconds) override;
  void KillTimer(int id) override;
  void Post(std::function<void()> task) override;
  void BeginBackgroundWork() override {}
  void EndBackgroundWork() override {}

  void SetTitle(const std::string& title) override;
  std::string Title() const override { return title_; }
  void SetIcon(const std::filesystem::path& image) override;
  void ShowFrame(bool maximised) override;
  bool IsMinimised() const override { return minimised_; }
  void SetFullscreen(bool fullscreen) override;
  Size ScreenSize() const override;
  void SetMenuBar(const MenuTable& menus) override;
  void SetAccelerators(std::vector<Accelerator> accelerators) override {
    keys_.SetAccelerators(std::move(accelerators));
  }
  std::optional<int> TrackPopupMenu(const MenuTable& menu, Point screen) override;
  void SetCursor(CursorShape shape) override;
  void SetCursorImage(const CursorImage& image, CursorShape fallback) override;

  Size RenderAreaSize() const override;
  Point RenderAreaToScreen(Point client) const override;
  void InvalidateRenderArea() override;
  RenderSurface* Surface() override;
  Result<RefPtr<Device>> CreateDevice(const PresentParameters& params) override;
  DialogHost& Dialogs() override { return *dialogs_; }
  ::Status OpenHelp(const std::filesystem::path& document) override;

  // Whether the menu bar is built and showing (tests).
  bool HasMenuBar() const;
  // Asks the frame to close as its close button does.
  void CloseFrame();

  struct Widgets;

 private:
  friend struct Callbacks;
  void ArmIdle();
  bool HandleKey(unsigned keyval, unsigned keycode, unsigned state, bool down);

  std::unique_ptr<Widgets> widgets_;
  std::unique_ptr<DialogHost> dialogs_;
  std::unique_ptr<RenderSurface> surface_;
  HostClient* client_ = nullptr;
  std::string title_;
  std::map<int, unsigned> timers_;  // id -> GLib source
  // The program's cursors by their numbers, made once on the window's display (GdkCursor).
  std::map<int, void*> cursors_;
  KeyPresses keys_;
  unsigned idleSource_ = 0;
  bool minimised_ = false;
  bool realised_ = false;
  bool quitting_ = false;
  int status_ = 0;
};

}  // namespace platform::gtk
