// The application host: event loop with an idle step, timers, posts from other threads, the frame
// window with its menu bar, accelerators and render area, popup menus, cursors and dialogs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/host/dialogs.h"
#include "platform/status.h"

namespace platform {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// One entry of a menu table. Labels use "&" before the mnemonic letter and "\t" before the
// shortcut text shown on the right ("&Open...\tCtrl+O").
struct MenuEntry {
  enum class Kind { Item, Separator, Submenu };
  Kind kind = Kind::Item;
  std::string label;
  int id = 0;
  std::vector<MenuEntry> children;

  static MenuEntry Item(std::string label, int id) { return {Kind::Item, std::move(label), id, {}}; }
  static MenuEntry Separator() { return {Kind::Separator, {}, 0, {}}; }
  static MenuEntry Submenu(std::string label, std::vector<MenuEntry> children) {
    return {Kind::Submenu, std::move(label), 0, std::move(children)};
  }
};
using MenuTable = std::vector<MenuEntry>;

// A key with modifiers that sends a command id; consulted on key-down only.
struct Accelerator {
  unsigned virtualKey = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
  int id = 0;
};

// What the update callback says of a menu item just before it is shown.
struct MenuItemState {
  bool enabled = true;
  bool checked = false;
};

enum class CursorShape { Arrow, Hidden, Crosshair, Hand, Move, Wait, SizeAll, Text };

// A cursor of the program's own: ARGB pixels, top row first, and the point that marks where it points.
struct CursorImage {
  int id = 0;  // the program's number for it; a host may keep what it made under it
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Point hotSpot;
};

// The program's side of the host: every event arrives through one of these, on the main thread.
class HostClient {
 public:
  virtual ~HostClient() = default;
  // Called again at once while it returns true; when it returns false the loop waits for input.
  virtual bool OnIdle() = 0;
  virtual void OnTimer(int /*id*/) {}
  // `previouslyDown` is the auto-repeat flag.
  virtual void OnKeyDown(unsigned /*virtualKey*/, unsigned /*repeatCount*/, bool /*previouslyDown*/) {}
  virtual void OnKeyUp(unsigned /*virtualKey*/) {}
  // Positions are render-area pixels; `flags` are the mk:: bits.
  virtual void OnMouseMove(unsigned /*flags*/, Point /*position*/) {}
  // The pointer left the render area (for another window, the menu bar or a dialog).
  virtual void OnMouseLeave() {}
  virtual void OnMouseDown(MouseButton /*button*/, unsigned /*flags*/, Point /*position*/) {}
  virtual void OnMouseUp(MouseButton /*button*/, unsigned /*flags*/, Point /*position*/) {}
  // `delta` in wheel units, kWheelDelta a notch.
  virtual void OnMouseWheel(int /*delta*/, unsigned /*flags*/, Point /*position*/) {}
  // A menu item, accelerator or popup choice.
  virtual void OnCommand(int /*id*/) {}
  // Asked before a menu is shown; an item nobody handles should come back disabled.
  virtual MenuItemState OnUpdateCommand(int /*id*/) { return {}; }
  // A command line sent as a widget would send it (synthetic input).
  virtual void OnCommandLine(const std::string& /*line*/) {}
  // The frame asks to close; false vetoes it.
  virtual bool OnCloseRequest() { return true; }
  // The frame changed size or state.
  virtual void OnSize() {}
  // The render area must be drawn; the first call comes once it can carry a device.
  virtual void OnPaint() {}
};

// A GL drawing place the device renders into: the window's area or an offscreen buffer.
class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  // Makes the surface's GL context current on this thread; false when there is none.
  virtual bool MakeCurrent() = 0;
  // The framebuffer object that receives presented frames (0 for the default one).
  virtual unsigned Framebuffer() const = 0;
  virtual Size PixelSize() const = 0;
  // The GL renderer string and whether it is a software rasteriser.
  virtual std::string RendererName() const = 0;
  virtual bool IsSoftwareRenderer() const = 0;
  // Shows what was last presented (a window redraw; nothing offscreen).
  virtual void QueuePresent() = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Runs the loop until Quit or, headless, until the work is done; returns the exit status.
  virtual int Run(HostClient& client) = 0;
  virtual void Quit(int status) = 0;
  // Handles the events that are waiting without blocking (modal loops of the program use it).
  virtual void PumpPending() = 0;
  // Waits for an event or a posted task and handles what has come: the step of a modal loop that waits on
  // another thread. Headless, it returns at once when no background work is under way.
  virtual void WaitForWork() = 0;

  // Window timers: setting an existing id restarts it; delivered through HostClient::OnTimer.
  virtual void SetTimer(int id, unsigned milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // Safe from any thread; the task runs on the main thread and wakes the loop.
  virtual void Post(std::function<void()> task) = 0;
  // Work in progress on another thread keeps a headless run from ending; calls must pair.
  virtual void BeginBackgroundWork() = 0;
  virtual void EndBackgroundWork() = 0;

  // The frame window.
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string Title() const = 0;
  virtual void SetIcon(const std::filesystem::path& image) = 0;
  virtual void ShowFrame(bool maximised) = 0;
  virtual bool IsMinimised() const = 0;
  // Full screen hides the menu bar and the frame's decorations; leaving restores them.
  virtual void SetFullscreen(bool fullscreen) = 0;
  // The size of the display the frame is on.
  virtual Size ScreenSize() const = 0;
  virtual void SetMenuBar(const MenuTable& menus) = 0;
  virtual void SetAccelerators(std::vector<Accelerator> accelerators) = 0;
  // Shows a context menu at a screen point; the chosen id, or empty when dismissed.
  virtual std::optional<int> TrackPopupMenu(const MenuTable& menu, Point screen) = 0;
  virtual void SetCursor(CursorShape shape) = 0;
  // Shows the image as the cursor; a host that draws no cursors of its own shows the fallback shape.
  virtual void SetCursorImage(const CursorImage& image, CursorShape fallback) = 0;

  // The render area.
  virtual Size RenderAreaSize() const = 0;
  virtual Point RenderAreaToScreen(Point client) const = 0;
  virtual void InvalidateRenderArea() = 0;
  // Null until the area can carry a device (before the first OnPaint).
  virtual RenderSurface* Surface() = 0;
  // The device on the render area: the GL device on the surface's context, or the null device
  // when the host has no GL context.
  virtual Result<RefPtr<Device>> CreateDevice(const PresentParameters& params) = 0;

  virtual DialogHost& Dialogs() = 0;
  // Shows a help document in the desktop's viewer, or says why the desktop cannot.
  virtual ::Status OpenHelp(const std::filesystem::path& document) = 0;
};

}  // namespace platform
