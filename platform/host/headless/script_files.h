// Readers of the headless run's answers and events files: one entry a line, errors with line numbers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/host/dialogs.h"
#include "platform/host/host.h"
#include "platform/status.h"

namespace platform::headless {

struct Answer {
  // CancelAt presses Cancel of the progress dialog once its status text begins with `text`; Fields sets the
  // named fields of a form and presses OK.
  enum class Kind { Yes, No, Cancel, Ok, File, Colour, Text, CancelAt, Fields };
  Kind kind = Kind::Ok;
  std::string text{};  // the path of `file`, the words of `text`, the status of `cancel at`
  RgbColour colour{};
  std::vector<std::pair<std::string, std::string>> fields{};  // label and value, in the order given
};

struct KeyEvent {
  bool down = true;
  unsigned virtualKey = 0;
};
struct MouseMoveEvent {
  Point position;
};
// The pointer leaves the render area.
struct MouseLeaveEvent {};
struct MouseButtonEvent {
  bool down = true;
  MouseButton button = MouseButton::Left;
  Point position;
};
struct WheelEvent {
  int notches = 0;
  Point position;
};
struct MenuEvent {
  int id = 0;
};
struct CommandEvent {
  std::string line;
};
struct ResizeEvent {
  Size size;
};
struct CloseEvent {};
// Writes the menu item's state to the log, as its menu would show it.
struct StateEvent {
  int id = 0;
};
// Presses Cancel of the progress dialog that is open.
struct CancelEvent {};
// Fires every timer that is set, once, in the order of their ids (a tool tip's delay running out); a timer
// killed by an earlier one's handler does not fire.
struct TimersEvent {};
// Writes what the device last drew, the whole back buffer, as a 24-bit BMP.
struct FrameEvent {
  std::filesystem::path path;
};

using Event = std::variant<KeyEvent, MouseMoveEvent, MouseLeaveEvent, MouseButtonEvent, WheelEvent, MenuEvent,
                           CommandEvent, ResizeEvent, CloseEvent, FrameEvent, StateEvent, TimersEvent, CancelEvent>;

// The entries, or the first error as "FILE:LINE: what is wrong". Blank lines and lines starting
// with '#' are skipped; a trailing CR is dropped.
::Result<std::vector<Answer>> ParseAnswers(const std::string& text, const std::string& fileName);
::Result<std::vector<Event>> ParseEvents(const std::string& text, const std::string& fileName);
::Result<std::vector<Answer>> ReadAnswersFile(const std::filesystem::path& path);
::Result<std::vector<Event>> ReadEventsFile(const std::filesystem::path& path);

// "WxH" with both sides at least 1 and at most 16384.
bool ParseSize(const std::string& text, Size& size);

}  // namespace platform::headless
