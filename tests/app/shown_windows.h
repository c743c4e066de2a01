// The program's windows on a private X server, told by the server's events, and keys sent as a keyboard on
// the server would send them. Include it last: Xlib defines macros (None, Bool, Status) that other headers use
// as names.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

// Long enough only to stop a hung program; every wait ends on what it waits for.
inline constexpr auto kHangGuard = std::chrono::seconds(300);
inline constexpr auto kPoll = std::chrono::milliseconds(100);

// A window can go between its event and the question about it; such errors are no failure here.
inline int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// Presses (true) and lets go (false) keys in this order, all in one burst, as a keyboard on the server would.
// `focus`, when given, gets the keyboard first, as a window manager gives it to a new dialog; else the keys go
// where the keyboard is (an open menu holds it). Keys meant for a window that went meanwhile are not sent: the
// server is held while it is looked at, so they cannot land in whatever window took the focus after it (a
// second Return for a closed form would press Cancel on the progress dialog the form opened).
inline void SendKeys(const std::string& display, const std::vector<std::pair<KeySym, bool>>& keys,
                     std::optional<Window> focus = std::nullopt) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return;
  XSetErrorHandler(IgnoreXError);
  XGrabServer(connection);
  XWindowAttributes attributes;
  const bool shown =
      !focus || (XGetWindowAttributes(connection, *focus, &attributes) != 0 && attributes.map_state == IsViewable);
  if (shown) {
    if (focus) XSetInputFocus(connection, *focus, RevertToPointerRoot, CurrentTime);
    for (const auto& [keySym, down] : keys)
      XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, keySym), down ? True : False, CurrentTime);
  }
  XUngrabServer(connection);
  XFlush(connection);
  XCloseDisplay(connection);
}

// Presses and releases a key, Alt held with it when `withAlt`.
inline void PressKey(const std::string& display, KeySym keySym, std::optional<Window> focus = std::nullopt,
                     bool withAlt = false) {
  if (withAlt)
    SendKeys(display, {{XK_Alt_L, true}, {keySym, true}, {keySym, false}, {XK_Alt_L, false}}, focus);
  else
    SendKeys(display, {{keySym, true}, {keySym, false}}, focus);
}

// The program's windows on the private server, told by the server's map, unmap and destroy events: a window
// is up from its map until it is unmapped or destroyed. Its modal dialogs are answered as they show.
// (Modeless ones, such as the playback control, take clicks on the window as they come.)
class ShownWindows {
 public:
  explicit ShownWindows(const std::string& display) : connection_(XOpenDisplay(display.c_str())) {
    if (!connection_) return;
    XSetErrorHandler(IgnoreXError);
    stateAtom_ = XInternAtom(connection_, "_NET_WM_STATE", False);
    modalAtom_ = XInternAtom(connection_, "_NET_WM_STATE_MODAL", False);
    XSelectInput(connection_, DefaultRootWindow(connection_), SubstructureNotifyMask);
    XSync(connection_, False);
  }
  ~ShownWindows() {
    if (connection_) XCloseDisplay(connection_);
  }
  ShownWindows(const ShownWindows&) = delete;
  ShownWindows& operator=(const ShownWindows&) = delete;

  bool Watching() const { return connection_ != nullptr; }

  // Takes in the events that arrived.
  void TakeEvents() {
    while (connection_ && XPending(connection_)) {
      XEvent event;
      XNextEvent(connection_, &event);
      if (event.type == MapNotify) Add(event.xmap.window, event.xmap.override_redirect);
      if (event.type == UnmapNotify) up_.erase(event.xunmap.window);
      if (event.type == DestroyNotify) up_.erase(event.xdestroywindow.window);
    }
  }

  // Takes in the events and answers them: a modal dialog that is up gets Return (its OK) unless its title is
  // `leftAlone`. Whether a modal dialog is still up.
  bool AnswerUp(const std::string& display, const std::string& leftAlone = "") {
    TakeEvents();
    const auto newest = std::find_if(up_.rbegin(), up_.rend(), [](const auto& up) { return up.second.modal; });
    if (newest == up_.rend()) return false;
    if (newest->second.title != leftAlone) PressKey(display, XK_Return, newest->first);
    return true;
  }

  // The newest window up with this title, modal or not, as of the events taken in.
  std::optional<Window> Up(const std::string& title, bool modal) const {
    for (auto up = up_.rbegin(); up != up_.rend(); ++up)
      if (up->second.title == title && up->second.modal == modal) return up->first;
    return std::nullopt;
  }
  // Whether a pop-up (a menu or a tip, which no window manager handles) is up.
  bool PopUpUp() const {
    return std::any_of(up_.begin(), up_.end(), [](const auto& up) { return up.second.popUp; });
  }
  // The titles of every window that showed (pop-ups aside), however briefly.
  const std::set<std::string>& TitlesShown() const { return titles_; }

 private:
  struct Shown {
    std::string title;
    bool modal = false;
    bool popUp = false;
  };

  void Add(Window window, bool popUp) {
    Shown shown{Title(window), IsModal(window), popUp};
    if (!popUp) titles_.insert(shown.title);
    up_[window] = std::move(shown);
  }

  std::string Title(Window window) {
    char* name = nullptr;
    if (!XFetchName(connection_, window, &name) || !name) return {};
    std::string title = name;
    XFree(name);
    return title;
  }

  bool IsModal(Window window) {
    constexpr long kMostStates = 16;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(connection_, window, stateAtom_, 0, kMostStates, False, XA_ATOM, &type,
                                         &format, &count, &after, &data) == Success;
    const Atom* states = reinterpret_cast<const Atom*>(data);
    const bool modal = read && data && format == 32 && std::find(states, states + count, modalAtom_) != states + count;
    if (data) XFree(data);
    return modal;
  }

  ::Display* connection_;
  Atom stateAtom_ = 0, modalAtom_ = 0;
  std::map<Window, Shown> up_;  // the newest last, as window ids grow
  std::set<std::string> titles_;
};

// Takes in the server's events until `done` holds; false when the program ends first (`program` is then
// cleared) or hangs.
inline bool WaitForWindows(ShownWindows& windows, pid_t& program, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    windows.TakeEvents();
    if (done()) return true;
    if (program > 0 && waitpid(program, nullptr, WNOHANG) == program) program = -1;
    if (program < 0) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

}  // namespace test_support
