// The host without a display: a back buffer of a set size, dialogs answered from a queue, input
// from an events list delivered one event at a time whenever the program is idle.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>

#include "platform/host/headless/headless_dialogs.h"
#include "platform/host/headless/script_files.h"
#include "platform/host/host.h"
#include "platform/host/key_presses.h"

namespace platform::headless {

// The offscreen GL surface, when the program has one; the host reports its size changes to it.
class OffscreenSurface : public RenderSurface {
 public:
  virtual void Resize(Size size) = 0;
};

struct HeadlessOptions {
  Size size{1024, 768};
  std::vector<Answer> answers;
  std::vector<Event> events;
};

class HeadlessHost : public Host {
 public:
  // `log` receives the "dialog:" and "title:" lines (standard error in the program).
  HeadlessHost(HeadlessOptions options, std::ostream& log, HeadlessDialogs::UnansweredHandler onUnanswered = {});

  // Gives the host a GL surface; without one Surface() offers a size-only surface with no context.
  void SetOffscreenSurface(std::unique_ptr<OffscreenSurface> surface);
  // Makes an EGL context without a window the surface; the reason when there is none.
  ::Status UseOffscreenGl();
  // Minimising has no event of its own; tests set it here.
  void SetMinimised(bool minimised) { minimised_ = minimised; }
  // Ends the run with this status once it is over, unless Quit gives another.
  void MarkFailed(int status) { failedStatus_ = status; }
  std::size_t EventsLeft() const { return events_.size(); }
  bool TimerRunning(int id) const { return timers_.contains(id); }
  unsigned TimerInterval(int id) const { return timers_.contains(id) ? timers_.at(id) : 0; }

  int Run(HostClient& client) override;
  void Quit(int status) override;
  void PumpPending() override;
  // Runs the posted tasks, waiting for one while background work is under way. A "cancel" event next in line
  // is delivered to the open progress dialog first: a modal dialog takes only what is meant for it.
  void WaitForWork() override;
  // Timers are kept but never fire: synthetic input takes no time, so nothing comes due.
  void SetTimer(int id, unsigned milliseconds) override;
  void KillTimer(int id) override;
  void Post(std::function<void()> task) override;
  void BeginBackgroundWork() override;
  void EndBackgroundWork() override;

  void SetTitle(const std::string& title) override;
  std::string Title() const override { return title_; }
  void SetIcon(const std::filesystem::path&) override {}
  void ShowFrame(bool) override {}
  bool IsMinimised() const override { return minimised_; }
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  bool IsFullscreen() const { return fullscreen_; }
  // The display a headless run pretends to have: the back buffer, at least 1024 by 768.
  Size ScreenSize() const override;
  void SetMenuBar(const MenuTable& menus) override { menus_ = menus; }
  void SetAccelerators(std::vector<Accelerator> accelerators) override {
    keys_.SetAccelerators(std::move(accelerators));
  }
  // No one to choose: logged as a dialog and answered with "cancel" or dismissed ("ok").
  std::optional<int> TrackPopupMenu(const MenuTable& menu, Point screen) override;
  void SetCursor(CursorShape shape) override {
    cursor_ = shape;
    cursorImage_ = 0;
  }
  // Nothing is drawn: the image's number is kept beside its shape.
  void SetCursorImage(const CursorImage& image, CursorShape fallback) override {
    cursor_ = fallback;
    cursorImage_ = image.id;
  }
  CursorShape Cursor() const { return cursor_; }
  // The number of the cursor image shown last, 0 while a plain shape shows.
  int CursorImageId() const { return cursorImage_; }

  Size RenderAreaSize() const override { return size_; }
  Point RenderAreaToScreen(Point client) const override { return client; }
  void InvalidateRenderArea() override { paintPending_ = true; }
  RenderSurface* Surface() override;
  Result<RefPtr<Device>> CreateDevice(const PresentParameters& params) override;

  DialogHost& Dialogs() override { return dialogs_; }
  // No viewer without a display: the request is logged.
  // No desktop to show it: the document is named instead.
  ::Status OpenHelp(const std::filesystem::path& document) override {
    log_ << "help: " << document.string() << std::endl;
    return ::Status::Ok();
  }
  const MenuTable& MenuBar() const { return menus_; }

 private:
  // The GL device on the offscreen context when there is one, else the null device.
  Result<RefPtr<Device>> MakeDevice(const PresentParameters& params);
  void RunPosted();
  void Deliver(const Event& event);
  void DeliverKey(const KeyEvent& key);
  void DeliverCommand(int id);
  // Writes the device's back buffer; a run without a readable one fails.
  void WriteFrame(const std::filesystem::path& path);
  unsigned MouseFlags() const;

  class SizeOnlySurface;

  std::ostream& log_;
  HeadlessDialogs dialogs_;
  std::deque<Event> events_;
  Size size_;
  std::unique_ptr<OffscreenSurface> offscreen_;
  std::unique_ptr<RenderSurface> sizeOnly_;
  // The device last made, for "frame" events. Not a reference: the application checks that its release
  // is the last. A device is only ever released for good when the run ends or a new one replaces it.
  Device* device_ = nullptr;
  HostClient* client_ = nullptr;
  std::string title_;
  MenuTable menus_;
  CursorShape cursor_ = CursorShape::Arrow;
  int cursorImage_ = 0;
  std::map<int, unsigned> timers_;
  KeyPresses keys_;
  bool buttonsDown_[3] = {};
  bool minimised_ = false;
  bool fullscreen_ = false;
  bool paintPending_ = false;
  bool quit_ = false;
  int status_ = 0;
  int failedStatus_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> posted_;
  int backgroundWork_ = 0;
};

}  // namespace platform::headless
