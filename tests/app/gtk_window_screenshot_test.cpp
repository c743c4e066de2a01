// Runs the real program in its GTK window on a private Xvfb, plays the demo script and reads the server's
// screen back: the window with its menu bar, the four views on their background and the lit lathe; and a
// click on a view's layout button shows that view alone. A raytrace runs in the window to its end, and Escape
// stops another without the program using the progress dialog's widgets once they are gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image/image_file.h"
#include "platform/image/png_writer.h"
#include "render/views/view.h"
#include "tests/support/private_x_server.h"

// Last: it brings in Xlib.
#include "tests/app/shown_windows.h"

namespace {

namespace fs = std::filesystem;

using test_support::kHangGuard;
using test_support::kPoll;
using test_support::PressKey;
using test_support::SendKeys;
using test_support::ShownWindows;
using test_support::StopChild;

// The screen as 0xAARRGGBB pixels, read from the server's XWD file.
struct Screen {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

int ShiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// A Z-pixmap of 32-bit true-colour pixels, as Xvfb keeps a 24-bit screen; nothing when the file is
// short or of another kind.
std::optional<Screen> DecodeXwd(const std::vector<unsigned char>& bytes) {
  constexpr std::size_t kFields = 25;
  if (bytes.size() < kFields * 4) return std::nullopt;
  std::uint32_t field[kFields];
  for (std::size_t i = 0; i < kFields; ++i) field[i] = BigEndian32(bytes, i * 4);
  const std::uint32_t headerSize = field[0], version = field[1], format = field[2], width = field[4], height = field[5],
                      byteOrder = field[7], bitsPerPixel = field[11], bytesPerLine = field[12], redMask = field[14],
                      greenMask = field[15], blueMask = field[16], colours = field[19];
  constexpr std::uint32_t kZPixmap = 2;
  if (version != 7 || format != kZPixmap || bitsPerPixel != 32 || headerSize < kFields * 4) return std::nullopt;
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || bytesPerLine < width * 4) return std::nullopt;
  const std::size_t pixelsAt = std::size_t{headerSize} + std::size_t{colours} * 12;
  if (colours > 65536 || pixelsAt > bytes.size() || (bytes.size() - pixelsAt) / bytesPerLine < height)
    return std::nullopt;
  Screen screen{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &bytes[pixelsAt + std::size_t{y} * bytesPerLine + x * 4];
      const std::uint32_t value = byteOrder == 0 ? (std::uint32_t{p[3]} << 24 | p[2] << 16 | p[1] << 8 | p[0])
                                                 : (std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      const std::uint32_t r = (value & redMask) >> ShiftOf(redMask), g = (value & greenMask) >> ShiftOf(greenMask),
                          b = (value & blueMask) >> ShiftOf(blueMask);
      screen.pixels[std::size_t{y} * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return screen;
}

// The server's screen file as it stands between two requests. A window's frame comes as one request that the
// server takes a while to copy in, so a read racing it can catch the frame half copied (the lower rows new,
// those above still black); with the server grabbed and a round trip made, no request is under way meanwhile.
std::optional<Screen> ReadXwd(const std::string& display, const fs::path& path) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return std::nullopt;
  XGrabServer(connection);
  XSync(connection, False);
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  XUngrabServer(connection);
  XCloseDisplay(connection);
  return DecodeXwd(bytes);
}

int Brightness(std::uint32_t pixel) { return ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3; }

struct Box {
  std::uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return left >= right || top >= bottom; }
  std::size_t Area() const { return Empty() ? 0 : std::size_t{right - left} * (bottom - top); }
  void Add(std::uint32_t x, std::uint32_t y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
  }
};

// A view's share of the screen: how much of it is lit, and at how many brightness levels.
struct ViewLight {
  std::size_t area = 0;
  std::size_t litPixels = 0;  // well brighter than the views' background
  std::size_t brightnesses = 0;
  // A lit object fills a good part of the view, shaded as lit faces are.
  bool ShowsLitObject() const { return litPixels * 10 >= area && brightnesses >= 24; }
};

// What the screen shows, measured against the views' background and border colours.
struct ScreenSummary {
  Box window;  // everything that is not the server's black root
  Box views;   // where the views' background is
  std::size_t backgroundPixels = 0;
  std::optional<std::uint32_t> borderRow;     // a border row across the views' area near its middle
  std::optional<std::uint32_t> borderColumn;  // and a border column down it
  std::vector<ViewLight> quadrants;           // the four views the border lines make, once both are found

  bool ShowsLitViews() const {
    return backgroundPixels * 3 > window.Area() && quadrants.size() == 4 &&
           std::all_of(quadrants.begin(), quadrants.end(), [](const ViewLight& v) { return v.ShowsLitObject(); });
  }
};

ViewLight MeasureLight(const Screen& screen, const Box& box) {
  const int backgroundBrightness = Brightness(View::kBackgroundColour);
  ViewLight light{box.Area()};
  std::set<int> brightnesses;
  for (std::uint32_t y = box.top; y < box.bottom; ++y) {
    for (std::uint32_t x = box.left; x < box.right; ++x) {
      const int brightness = Brightness(screen.At(x, y));
      if (brightness < backgroundBrightness + 40) continue;
      ++light.litPixels;
      brightnesses.insert(brightness);
    }
  }
  light.brightnesses = brightnesses.size();
  return light;
}

ScreenSummary Summarise(const Screen& screen) {
  const std::uint32_t background = View::kBackgroundColour & 0xFFFFFFu, border = View::kBorderColour & 0xFFFFFFu;
  ScreenSummary summary;
  for (std::uint32_t y = 0; y < screen.height; ++y) {
    for (std::uint32_t x = 0; x < screen.width; ++x) {
      const std::uint32_t pixel = screen.At(x, y) & 0xFFFFFFu;
      if (pixel != 0) summary.window.Add(x, y);
      if (pixel == background) {
        summary.views.Add(x, y);
        ++summary.backgroundPixels;
      }
    }
  }
  if (summary.views.Empty()) return summary;
  // The border lines between the views lie in the middle third of the views' area.
  auto isBorder = [&](std::uint32_t x, std::uint32_t y) { return (screen.At(x, y) & 0xFFFFFFu) == border; };
  const Box& v = summary.views;
  const std::uint32_t width = v.right - v.left, height = v.bottom - v.top;
  for (std::uint32_t y = v.top + height / 3; y < v.bottom - height / 3 && !summary.borderRow; ++y) {
    std::size_t dark = 0;
    for (std::uint32_t x = v.left; x < v.right; ++x) dark += isBorder(x, y);
    if (dark * 10 >= std::size_t{width} * 9) summary.borderRow = y;
  }
  for (std::uint32_t x = v.left + width / 3; x < v.right - width / 3 && !summary.borderColumn; ++x) {
    std::size_t dark = 0;
    for (std::uint32_t y = v.top; y < v.bottom; ++y) dark += isBorder(x, y);
    if (dark * 10 >= std::size_t{height} * 9) summary.borderColumn = x;
  }
  if (!summary.borderRow || !summary.borderColumn) return summary;
  const std::uint32_t row = *summary.borderRow, column = *summary.borderColumn;
  for (const Box& quadrant : {Box{v.left, v.top, column, row}, Box{column + 1, v.top, v.right, row},
                              Box{v.left, row + 1, column, v.bottom}, Box{column + 1, row + 1, v.right, v.bottom}})
    summary.quadrants.push_back(MeasureLight(screen, quadrant));
  return summary;
}

// A left click at a screen point, as a mouse on the server would make it.
void ClickAt(const std::string& display, int x, int y) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return;
  XTestFakeMotionEvent(connection, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(connection, 1, True, CurrentTime);
  XTestFakeButtonEvent(connection, 1, False, CurrentTime);
  XFlush(connection);
  XCloseDisplay(connection);
}

// A top-level window of the server: its title, where it is on the screen, and whether it carries an icon.
struct TopLevel {
  std::string title;
  Box box;
  bool hasIcon = false;
};

std::vector<TopLevel> TopLevels(const std::string& display) {
  std::vector<TopLevel> found;
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return found;
  const Window root = DefaultRootWindow(connection);
  const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
  const Atom name = XInternAtom(connection, "_NET_WM_NAME", False);
  const Atom icon = XInternAtom(connection, "_NET_WM_ICON", False);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(connection, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // Menus and tips are override-redirect pop-ups, not windows of their own.
      if (!XGetWindowAttributes(connection, children[i], &attributes) || attributes.map_state != IsViewable ||
          attributes.override_redirect)
        continue;
      TopLevel window;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(connection, children[i], name, 0, 1024, False, utf8, &type, &format, &items, &left,
                             &data) == Success &&
          data) {
        window.title.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
      }
      data = nullptr;
      // The icon is width, height and the pixels: more than two numbers.
      if (XGetWindowProperty(connection, children[i], icon, 0, 2, False, AnyPropertyType, &type, &format, &items, &left,
                             &data) == Success &&
          data) {
        window.hasIcon = items == 2 && left > 0;
        XFree(data);
      }
      const auto x = std::uint32_t(std::max(0, attributes.x)), y = std::uint32_t(std::max(0, attributes.y));
      window.box = {x, y, x + std::uint32_t(attributes.width), y + std::uint32_t(attributes.height)};
      found.push_back(window);
    }
    XFree(children);
  }
  XCloseDisplay(connection);
  return found;
}

std::optional<TopLevel> Titled(const std::string& display, const std::string& title) {
  for (const TopLevel& window : TopLevels(display))
    if (window.title == title) return window;
  return std::nullopt;
}

// Asks a window to close as a window manager would (its close button).
void AskToClose(const std::string& display, Window window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(connection, window, False, NoEventMask, &event);
  XFlush(connection);
  XCloseDisplay(connection);
}

class GtkWindowScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kelpa_gtk_window_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "screen");
    fs::create_directories(folder_ / "config");
  }
  void TearDown() override {
    StopChild(program_);
    // A failed test leaves its screenshot and the program's output for a look at what the window showed.
    if (HasFailure()) {
      fs::remove_all(folder_ / "screen");
      fs::remove_all(folder_ / "config");
    } else {
      fs::remove_all(folder_);
    }
  }

  pid_t StartProgram(const std::string& display, const fs::path& script) {
    const fs::path program = fs::path(KELPA_BINARY_DIR) / "app" / "kelpa";
    const fs::path output = folder_ / "kelpa-output.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("KELPA_CONFIG_DIR", (folder_ / "config").c_str(), 1);
      // The private display has no accessibility bus to talk to.
      setenv("NO_AT_BRIDGE", "1", 1);
      // The run is ended by a signal, so the sanitizer build's leak check never runs at its exit; any
      // sanitizer error ends it early instead, and the test reports that with the program's output.
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      execl(program.c_str(), program.c_str(), script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  std::string ProgramOutput() const {
    std::ifstream in(folder_ / "kelpa-output.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Starts the program with nothing to play, answers the dialogs it shows at start-up, waits for its four
  // views, clicks once at the point `where` places by the views' box, then waits until `changed` holds of
  // the screen; whether it did.
  bool RunClick(const std::function<std::pair<int, int>(const Box&)>& where,
                const std::function<bool(const Screen&, const ScreenSummary&, const ScreenSummary&)>& changed,
                std::string& failure) {
    test_support::PrivateXServer server;
    if (!server.Start({"-fbdir", (folder_ / "screen").string()})) {
      failure = "Xvfb did not start";
      return false;
    }
    ShownWindows windows(server.Display());
    if (!windows.Watching()) {
      failure = "cannot watch the private server's windows";
      return false;
    }
    const fs::path script = folder_ / "nothing.txt";
    std::ofstream(script) << "SetListener:Scene\n";
    program_ = StartProgram(server.Display(), script);
    const fs::path screenFile = folder_ / "screen" / "Xvfb_screen0";
    std::optional<ScreenSummary> before;
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline && !done) {
      std::this_thread::sleep_for(kPoll);
      if (waitpid(program_, nullptr, WNOHANG) == program_) {
        program_ = -1;
        failure = "the program ended by itself:\n" + ProgramOutput();
        return false;
      }
      // A modal dialog (the software renderer's notice) takes no click: it is answered, and a click made
      // before it showed is made again once the views take it.
      if (windows.AnswerUp(server.Display())) {
        before.reset();
        continue;
      }
      const std::optional<Screen> screen = ReadXwd(server.Display(), screenFile);
      if (!screen) continue;
      const ScreenSummary summary = Summarise(*screen);
      if (!before) {
        if (summary.views.Empty() || !summary.borderRow || !summary.borderColumn) continue;
        before = summary;
        const auto [x, y] = where(summary.views);
        ClickAt(server.Display(), x, y);
        continue;
      }
      done = changed(*screen, *before, summary);
    }
    StopChild(program_);
    if (!before)
      failure = "the four views never showed:\n" + ProgramOutput();
    else if (!done)
      failure = "the click changed nothing that was looked for";
    return done;
  }

  // Takes in the server's events until `done` holds; false when the program ends first or hangs.
  bool WaitFor(ShownWindows& windows, const std::function<bool()>& done) {
    return test_support::WaitForWindows(windows, program_, done);
  }

  // Starts a private server that keeps its screen in the "screen" folder, watches its windows, and starts the
  // program on it with a script of these lines; answers what it shows at start-up and waits until `ready`
  // holds of the screen. What failed, or empty.
  std::string StartUntil(const std::string& lines, const std::function<bool(const Screen&)>& ready) {
    if (!server_.Start({"-fbdir", (folder_ / "screen").string()})) return "Xvfb did not start";
    display_ = server_.Display();
    windows_ = std::make_unique<ShownWindows>(display_);
    if (!windows_->Watching()) return "cannot watch the private server's windows";
    const fs::path script = folder_ / "start.txt";
    std::ofstream(script) << lines;
    program_ = StartProgram(display_, script);
    const bool started = program_ > 0 && WaitFor(*windows_, [&] {
                           if (windows_->AnswerUp(display_)) return false;
                           const std::optional<Screen> screen = ReadXwd(display_, ScreenFile());
                           return screen && ready(*screen);
                         });
    return started ? "" : "the program never got ready:\n" + ProgramOutput();
  }
  fs::path ScreenFile() const { return folder_ / "screen" / "Xvfb_screen0"; }
  // The screen as it stands now, or when it cannot be read.
  std::optional<Screen> Now() const { return ReadXwd(display_, ScreenFile()); }

  fs::path folder_;
  pid_t program_ = -1;
  // The server, its name and the watch on its windows, once StartUntil has made them.
  test_support::PrivateXServer server_;
  std::string display_;
  std::unique_ptr<ShownWindows> windows_;
};

TEST_F(GtkWindowScreenshotTest, WindowShowsFourViewsAndTheDemoLathe) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  // Xvfb keeps its screen as an XWD file in the -fbdir folder.
  ASSERT_TRUE(server.Start({"-fbdir", (folder_ / "screen").string()})) << "Xvfb did not start";
  ShownWindows windows(server.Display());
  ASSERT_TRUE(windows.Watching());
  const fs::path script = folder_ / "demo.txt";
  fs::copy_file(fs::path(KELPA_SOURCE_DIR) / "data" / "demo.txt", script, fs::copy_options::overwrite_existing);
  program_ = StartProgram(server.Display(), script);
  ASSERT_GT(program_, 0);

  // Until the views show the lit lathe (bounded: a hung program fails instead of waiting for ever).
  const fs::path screenFile = folder_ / "screen" / "Xvfb_screen0";
  std::optional<Screen> screen;
  ScreenSummary summary;
  bool exited = false;
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    if (waitpid(program_, nullptr, WNOHANG) == program_) {
      program_ = -1;
      exited = true;
    }
    // The software renderer's notice waits for its OK.
    windows.AnswerUp(server.Display());
    if (std::optional<Screen> latest = ReadXwd(server.Display(), screenFile)) {
      screen = std::move(latest);
      summary = Summarise(*screen);
      if (summary.ShowsLitViews()) break;
    }
    if (exited) break;
  }
  StopChild(program_);
  EXPECT_FALSE(exited) << "the program ended by itself:\n" << ProgramOutput();
  ASSERT_TRUE(screen.has_value()) << "no readable screen file " << screenFile;

  const fs::path png = folder_ / "gtk_window.png";
  const platform::PixelView view{screen->width, screen->height, screen->width, screen->pixels};
  EXPECT_TRUE(platform::WritePngFile(png, view).ok());
  std::cout << "screenshot: " << png.string() << std::endl;

  // The window (menu bar included) covers part of the black root, and the views lie inside it below the bar.
  ASSERT_FALSE(summary.window.Empty()) << "the screen is the server's black root everywhere";
  ASSERT_FALSE(summary.views.Empty()) << "no view background on the screen";
  EXPECT_GT(summary.views.top, summary.window.top) << "nothing above the views (no menu bar)";
  EXPECT_GT(summary.backgroundPixels * 3, summary.window.Area())
      << summary.backgroundPixels << " background pixels in a window of " << summary.window.Area();
  EXPECT_TRUE(summary.borderRow.has_value()) << "no border row between the upper and lower views";
  EXPECT_TRUE(summary.borderColumn.has_value()) << "no border column between the left and right views";
  ASSERT_EQ(summary.quadrants.size(), 4u);
  // Top, perspective, front and left side all show the lathe, lit and shaded.
  for (std::size_t i = 0; i < summary.quadrants.size(); ++i) {
    const ViewLight& view = summary.quadrants[i];
    EXPECT_GE(view.litPixels * 10, view.area)
        << "view " << i << ": " << view.litPixels << " lit pixels of " << view.area;
    EXPECT_GE(view.brightnesses, 24u) << "view " << i << ": the lit pixels do not vary as lit faces do";
  }
}

TEST_F(GtkWindowScreenshotTest, ClickOnALayoutButtonShowsThatViewAlone) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  std::string failure;
  // The layout button fills the view's first 16 pixels; the background starts inside its one-pixel border.
  const bool alone = RunClick(
      [](const Box& views) {
        return std::pair{int(views.left) + 5, int(views.top) + 5};
      },
      [](const Screen&, const ScreenSummary& before, const ScreenSummary& now) {
        return !now.borderRow && !now.borderColumn && now.views.Area() * 2 > before.views.Area();
      },
      failure);
  EXPECT_TRUE(alone) << failure;
}

TEST_F(GtkWindowScreenshotTest, ClickOnAPanelsHideButtonHidesItAndThePanelsBelowMoveUp) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  std::string failure;
  // The panel column starts where the views' area ends (the views' background stops one pixel short); the
  // tools panel's hide button is the last 16 pixels of its 158.
  const bool moved = RunClick(
      [](const Box& views) {
        return std::pair{int(views.right) + 1 + 150, int(views.top) - 1 + 8};
      },
      [](const Screen& screen, const ScreenSummary& before, const ScreenSummary&) {
        // The object panel's empty name field (skin colour 11) where the tools panel's Select button was.
        const std::uint32_t x = before.views.right + 1 + 16, y = before.views.top - 1 + 32;
        return (screen.At(x, y) & 0xFFFFFFu) == 0xC8CCD0u;
      },
      failure);
  EXPECT_TRUE(moved) << failure;
}

// A lathe filled with the paint colour through the paint box shows red in the GTK window's views.
TEST_F(GtkWindowScreenshotTest, APaintedMapShowsInTheWindow) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start({"-fbdir", (folder_ / "screen").string()})) << "Xvfb did not start";
  ShownWindows windows(server.Display());
  ASSERT_TRUE(windows.Watching());
  const fs::path script = folder_ / "painted.txt";
  std::ofstream(script) << "ScriptSpeed:0\nSetListener:?ScratchCurve\nDrawing:Prepare\nAddPoint:0,-2,0\n"
                           "AddPoint:1.2,-1.9,0\nAddPoint:1.8,-1,0\nAddPoint:1.6,0,0\nAddPoint:1.0,1,0\n"
                           "AddPoint:0.9,1.6,0\nAddPoint:1.2,2,0\nAddPoint:0,2,0\nSetListener:Scene\nCreate:Lathe\n"
                           "SetListener:PaintBox\nFill:Paint\n";
  program_ = StartProgram(server.Display(), script);
  ASSERT_GT(program_, 0);

  const fs::path screenFile = folder_ / "screen" / "Xvfb_screen0";
  std::size_t red = 0;
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < deadline && red < 2000) {
    std::this_thread::sleep_for(kPoll);
    if (waitpid(program_, nullptr, WNOHANG) == program_) {
      program_ = -1;
      break;
    }
    windows.AnswerUp(server.Display());
    const std::optional<Screen> screen = ReadXwd(server.Display(), screenFile);
    if (!screen) continue;
    red = static_cast<std::size_t>(std::count_if(screen->pixels.begin(), screen->pixels.end(), [](std::uint32_t p) {
      return (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) < 80 && (p & 0xFF) < 80;
    }));
  }
  StopChild(program_);
  EXPECT_GE(red, 2000u) << ProgramOutput();
}

TEST_F(GtkWindowScreenshotTest, RaytraceRunsUnderItsProgressDialogToTheEnd) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start({"-fbdir", (folder_ / "screen").string()})) << "Xvfb did not start";
  ShownWindows windows(server.Display());
  ASSERT_TRUE(windows.Watching());
  const fs::path script = folder_ / "raytrace.txt";
  std::ofstream(script) << "ScriptSpeed:0\nSetListener:?ScratchCurve\nDrawing:Prepare\nAddPoint:0,-2,0\n"
                           "AddPoint:1.2,-1.9,0\nAddPoint:1.8,-1,0\nAddPoint:1.6,0,0\nAddPoint:1.0,1,0\n"
                           "AddPoint:0,2,0\nSetListener:Scene\nCreate:Lathe\nSetListener:PaintBox\nRaytrace:Default\n";
  program_ = StartProgram(server.Display(), script);
  ASSERT_GT(program_, 0);

  // Return answers the renderer's notice and then takes the render options as they are; the progress dialog
  // is left alone, so its Cancel is never pressed.
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < deadline && output.find("Rays: ") == std::string::npos) {
    std::this_thread::sleep_for(kPoll);
    if (waitpid(program_, nullptr, WNOHANG) == program_) {
      program_ = -1;
      break;
    }
    output = ProgramOutput();
    windows.AnswerUp(server.Display(), "Rendering...");
  }
  StopChild(program_);
  EXPECT_NE(output.find("Render ... "), std::string::npos) << output;
  EXPECT_NE(output.find("finish ... "), std::string::npos) << output;
}

// The window, its boxes and the About box are titled with the program's name or their purpose; the window
// has the program's icon, and the About box shows it as its logo.
TEST_F(GtkWindowScreenshotTest, WindowsAndBoxesCarryTheProgramsNameAndIcon) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start({"-fbdir", (folder_ / "screen").string()})) << "Xvfb did not start";
  const std::string display = server.Display();
  ShownWindows windows(display);
  ASSERT_TRUE(windows.Watching());
  const fs::path script = folder_ / "nothing.txt";
  std::ofstream(script) << "SetListener:Scene\n";
  program_ = StartProgram(display, script);
  ASSERT_GT(program_, 0);
  const fs::path screenFile = folder_ / "screen" / "Xvfb_screen0";

  // The window with its views, once a software renderer's notice is answered.
  ASSERT_TRUE(WaitFor(windows, [&] {
    if (windows.AnswerUp(display)) return false;
    const std::optional<Screen> screen = ReadXwd(display, screenFile);
    return screen && !Summarise(*screen).views.Empty();
  })) << ProgramOutput();
  const std::optional<Window> mainWindow = windows.Up("Kelpa", false);
  ASSERT_TRUE(mainWindow.has_value());
  const std::optional<TopLevel> main = Titled(display, "Kelpa");
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(main->hasIcon) << "the window has the program's icon";

  // Help > About Kelpa..., by its mnemonics: Alt+H on the window opens the menu, A in the menu takes the item.
  PressKey(display, XK_h, mainWindow, true);
  ASSERT_TRUE(WaitFor(windows, [&] { return windows.PopUpUp(); })) << "Alt+H opened no menu";
  PressKey(display, XK_a);
  ASSERT_TRUE(WaitFor(windows, [&] { return windows.Up("About Kelpa", true).has_value(); }));
  const std::optional<TopLevel> about = Titled(display, "About Kelpa");
  ASSERT_TRUE(about.has_value());
  // The logo is the icon: its teal fills a good part of the box, where a missing image would be a small
  // grey placeholder.
  auto icon = platform::LoadImageFile(fs::path(KELPA_SOURCE_DIR) / "data" / "icons" / "kelpa-256.png");
  ASSERT_TRUE(icon) << icon.reason();
  const std::uint32_t teal = icon.value().image.At(128, 20) & 0xFFFFFFu;
  std::size_t logo = 0;
  ASSERT_TRUE(WaitFor(windows,
                      [&] {
                        const std::optional<Screen> screen = ReadXwd(display, screenFile);
                        if (!screen) return false;
                        logo = 0;
                        for (std::uint32_t y = about->box.top; y < std::min(about->box.bottom, screen->height); ++y)
                          for (std::uint32_t x = about->box.left; x < std::min(about->box.right, screen->width); ++x) {
                            const std::uint32_t p = screen->At(x, y);
                            logo += std::abs(int(p >> 16 & 0xFF) - int(teal >> 16)) < 12 &&
                                    std::abs(int(p >> 8 & 0xFF) - int(teal >> 8 & 0xFF)) < 12 &&
                                    std::abs(int(p & 0xFF) - int(teal & 0xFF)) < 12;
                          }
                        return logo > 2000;
                      }))
      << logo << " pixels of the icon's teal in the About box";
  PressKey(display, XK_Escape, windows.Up("About Kelpa", true));
  EXPECT_TRUE(WaitFor(windows, [&] { return !windows.Up("About Kelpa", true); })) << "Escape left the About box up";

  // Closing the window asks first, in a box titled with the program's name.
  AskToClose(display, *mainWindow);
  EXPECT_TRUE(WaitFor(windows, [&] { return windows.Up("Kelpa", true).has_value(); })) << "no exit prompt titled Kelpa";
  StopChild(program_);
  // The renderer's notice, the window, the playback control while the start-up script plays, the About box
  // and the exit prompt: none was titled otherwise.
  const std::set<std::string> accepted = {"Kelpa", "Playback Control", "About Kelpa"};
  for (const std::string& title : windows.TitlesShown()) EXPECT_TRUE(accepted.contains(title)) << title;
}

// Moves the pointer to a screen point, as a mouse on the server would.
void MoveTo(const std::string& display, int x, int y) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return;
  XTestFakeMotionEvent(connection, -1, x, y, CurrentTime);
  XFlush(connection);
  XCloseDisplay(connection);
}

// Pixels of a tool tip's outline colour (skin colour 14) in a box of the screen.
std::size_t TipOutlinePixels(const Screen& screen, const Box& box) {
  std::size_t count = 0;
  for (std::uint32_t y = box.top; y < std::min(box.bottom, screen.height); ++y)
    for (std::uint32_t x = box.left; x < std::min(box.right, screen.width); ++x)
      count += (screen.At(x, y) & 0xFFFFFFu) == 0xFFF4C0u;
  return count;
}

// Resting on a view shows its name as a tip; the tip goes once the pointer leaves the drawing area for the
// menu bar, which sends the area no move.
TEST_F(GtkWindowScreenshotTest, AViewsTipGoesWhenThePointerLeavesForTheMenuBar) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  ScreenSummary summary;
  ASSERT_EQ(StartUntil("SetListener:Scene\n",
                       [&](const Screen& screen) {
                         summary = Summarise(screen);
                         return !summary.views.Empty() && summary.borderRow.has_value();
                       }),
            "");

  // The middle of the lower left view; its tip is drawn above the pointer.
  const int x = int(summary.views.left) + 100, y = int(*summary.borderRow) + 150;
  const Box around{std::uint32_t(x - 20), std::uint32_t(y - 40), std::uint32_t(x + 120), std::uint32_t(y + 10)};
  MoveTo(display_, x, y);
  ASSERT_TRUE(WaitFor(*windows_, [&] {
    const std::optional<Screen> screen = Now();
    return screen && TipOutlinePixels(*screen, around) > 20;
  })) << "no tip showed";
  MoveTo(display_, x, int(summary.window.top) + 5);
  EXPECT_TRUE(WaitFor(*windows_, [&] {
    const std::optional<Screen> screen = Now();
    return screen && TipOutlinePixels(*screen, around) == 0;
  })) << "the tip stayed";
}

// Ctrl+Z typed in one burst, as a tool that types keys sends it (both pressed, then let go in the order they were
// pressed), undoes the lathe the start-up script made.
TEST_F(GtkWindowScreenshotTest, CtrlZTypedInOneBurstUndoes) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  // Whether a view shows a lit object over a twentieth of it.
  auto lit = [](const Screen& screen) {
    const ScreenSummary summary = Summarise(screen);
    return std::any_of(summary.quadrants.begin(), summary.quadrants.end(),
                       [](const ViewLight& view) { return view.litPixels * 20 >= view.area; });
  };
  ASSERT_EQ(StartUntil("ScriptSpeed:0\nSetListener:?ScratchCurve\nDrawing:Prepare\nAddPoint:0,-2,0\n"
                       "AddPoint:1.2,-1.9,0\nAddPoint:1.8,-1,0\nAddPoint:1.6,0,0\nAddPoint:1.0,1,0\n"
                       "AddPoint:0,2,0\nSetListener:Scene\nCreate:Lathe\n",
                       lit),
            "");
  const std::optional<Window> mainWindow = windows_->Up("Kelpa", false);
  ASSERT_TRUE(mainWindow.has_value());
  SendKeys(display_, {{XK_Control_L, true}, {XK_z, true}, {XK_Control_L, false}, {XK_z, false}}, mainWindow);
  EXPECT_TRUE(WaitFor(*windows_, [&] {
    const std::optional<Screen> screen = Now();
    return screen && !lit(*screen);
  })) << "the lathe is still there";
}

// Types a word into a window, a key per character (lower-case letters, digits, '.' and '/').
void TypeWord(const std::string& display, const std::string& word, Window window) {
  for (char c : word) PressKey(display, c == '.' ? XK_period : c == '/' ? XK_slash : KeySym(c), window);
}

// Whether a top-level window's title holds this text.
bool SomeTitleHolds(const std::string& display, const std::string& text) {
  const std::vector<TopLevel> windows = TopLevels(display);
  return std::any_of(windows.begin(), windows.end(),
                     [&](const TopLevel& window) { return window.title.find(text) != std::string::npos; });
}

// File > Open asks in a box titled "Open" that starts in the folder of the document asked for; when that folder
// is missing, in the nearest folder above it. A name typed there and Return open the document there.
TEST_F(GtkWindowScreenshotTest, OpenStartsInTheDocumentsFolderWhereATypedNameOpens) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  // The documents folder the settings name holds a document but no "objects" folder for the first one asked for.
  const fs::path documents = folder_ / "documents";
  fs::create_directories(documents);
  fs::copy_file(fs::path(KELPA_BINARY_DIR) / "app" / "objects" / "default.klp", documents / "vase.klp",
                fs::copy_options::overwrite_existing);
  std::ofstream(folder_ / "config" / "classes.ini")
      << "[Quillmar.Kelpa.3DModel]\nBasePath=sz:" << documents.string() << "\n";
  ASSERT_EQ(StartUntil("SetListener:Scene\n", [](const Screen& screen) { return !Summarise(screen).views.Empty(); }),
            "");
  const std::optional<Window> mainWindow = windows_->Up("Kelpa", false);
  ASSERT_TRUE(mainWindow.has_value());

  // File > Open by its mnemonics.
  PressKey(display_, XK_f, mainWindow, true);
  ASSERT_TRUE(WaitFor(*windows_, [&] { return windows_->PopUpUp(); })) << "Alt+F opened no menu";
  PressKey(display_, XK_o);
  ASSERT_TRUE(WaitFor(*windows_, [&] { return windows_->Up("Open", true).has_value(); })) << "no box titled Open";
  const Window open = *windows_->Up("Open", true);
  // A name that starts with "./" is taken in the folder the box shows.
  TypeWord(display_, "./vase.klp", open);
  PressKey(display_, XK_Return, open);
  // The document's objects are built, which the title reports.
  EXPECT_TRUE(WaitFor(*windows_, [&] { return SomeTitleHolds(display_, "Num Tris: "); }))
      << "the typed name opened nothing:\n"
      << ProgramOutput();
}

// Escape on "Rendering..." acts as its Cancel: the job stops short and the dialog goes, and the program
// never touches the dialog's widgets after they are gone, which GLib and GTK would report on standard error.
TEST_F(GtkWindowScreenshotTest, EscapeStopsARunningRenderWithoutAComplaintFromGtk) {
  if (!test_support::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
  test_support::PrivateXServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  const std::string display = server.Display();
  ShownWindows windows(display);
  ASSERT_TRUE(windows.Watching());
  // One plain lathe with a large base colour map: a render takes its time from the map's texels, not from the
  // lathe, so it is still running when Escape comes on a fast machine and under the sanitizers alike. Only a
  // texture view shows meanwhile.
  constexpr std::uint32_t kMapSide = 4096;
  const fs::path map = folder_ / "large-map.png";
  const std::vector<std::uint32_t> grey(std::size_t{kMapSide} * kMapSide, 0xFF808080u);
  ASSERT_TRUE(platform::WritePngFile(map, {kMapSide, kMapSide, kMapSide, grey}).ok());
  const fs::path scriptFile = folder_ / "escape.txt";
  std::ofstream(scriptFile) << "ScriptSpeed:0\nSetListener:GUIManager\nSetViewLayout:0,10\n"
                               "SetListener:?ScratchCurve\nDrawing:Prepare\nAddPoint:0,-2,0\nAddPoint:1.2,-1.9,0\n"
                               "AddPoint:1.8,-1,0\nAddPoint:1.6,0,0\nAddPoint:1.0,1,0\nAddPoint:0,2,0\n"
                               "SetListener:Scene\nCreate:Lathe\nSetListener:PaintBox\nLoadTexture:"
                            << map.string() << "\nRaytrace:Default\n";
  program_ = StartProgram(display, scriptFile);
  ASSERT_GT(program_, 0);

  // Return answers the renderer's notice and takes the render options as they are; Escape goes to the
  // progress dialog once it shows.
  ASSERT_TRUE(WaitFor(windows,
                      [&] {
                        windows.AnswerUp(display, "Rendering...");
                        return windows.Up("Rendering...", true).has_value();
                      }))
      << "the progress dialog never showed; windows shown: " << testing::PrintToString(windows.TitlesShown()) << "\n"
      << ProgramOutput();
  // Escape until the dialog goes: one pressed as it maps may come before the dialog takes keys.
  const bool ended = WaitFor(windows, [&] {
    if (const std::optional<Window> progress = windows.Up("Rendering...", true)) PressKey(display, XK_Escape, progress);
    return !windows.Up("Rendering...", true) && ProgramOutput().find("Rays: ") != std::string::npos;
  });
  // The program answers a later request, the window manager's close, so all it would still say about the
  // dialog's widgets is said by then.
  const std::optional<Window> mainWindow = windows.Up("Kelpa", false);
  if (mainWindow) AskToClose(display, *mainWindow);
  const bool asked = mainWindow && WaitFor(windows, [&] { return windows.Up("Kelpa", true).has_value(); });
  const bool running = program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0;
  StopChild(program_);
  const std::string output = ProgramOutput();
  ASSERT_TRUE(running) << "the program ended by itself:\n" << output;
  ASSERT_TRUE(ended) << "the progress dialog never went after Escape:\n" << output;
  ASSERT_TRUE(asked) << "the program took no request after the render:\n" << output;
  EXPECT_EQ(output.find("\nRender ... "), std::string::npos) << "the render ran to its end:\n" << output;
  for (const char* complaint : {"-WARNING **", "-CRITICAL **"})
    EXPECT_EQ(output.find(complaint), std::string::npos) << output;
}

}  // namespace
