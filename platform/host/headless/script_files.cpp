// Parsing of answers ("yes", "file PATH", "colour R,G,B", ...) and synthetic events ("key down 65", ...).
#include "platform/host/headless/script_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

namespace platform::headless {
namespace {

bool ParseInt(std::string_view text, int& value, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end;
}

// Decimal, 0x-hex, or one letter standing for its own key (digits are numbers).
bool ParseVirtualKey(std::string_view text, unsigned& key) {
  int value = 0;
  if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]))) {
    value = std::toupper(static_cast<unsigned char>(text[0]));
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    if (!ParseInt(text.substr(2), value, 16)) return false;
  } else if (!ParseInt(text, value)) {
    return false;
  }
  if (value < 1 || value > 255) return false;
  key = static_cast<unsigned>(value);
  return true;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text after the first word and the blanks that follow it.
std::string Rest(std::string_view line) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  std::size_t start = line.find_first_not_of(kBlanks);
  start = line.find_first_of(kBlanks, start);
  if (start == std::string_view::npos) return {};
  start = line.find_first_not_of(kBlanks, start);
  return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

bool ParsePoint(const std::string& x, const std::string& y, Point& point) {
  return ParseInt(x, point.x) && ParseInt(y, point.y);
}

bool ParseButton(const std::string& word, MouseButton& button) {
  if (word == "left")
    button = MouseButton::Left;
  else if (word == "right")
    button = MouseButton::Right;
  else if (word == "middle")
    button = MouseButton::Middle;
  else
    return false;
  return true;
}

// Calls `parse` for each meaningful line; stops at the first error, which is placed at "FILE:LINE".
::Status ForEachLine(const std::string& text, const std::string& fileName,
                     const std::function<::Status(std::string_view)>& parse) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank means any white space, as the word splitting below sees it.
    const auto first = std::ranges::find_if_not(line, [](unsigned char c) { return std::isspace(c); });
    if (first == line.end() || *first == '#') continue;
    const ::Status parsed = parse(std::string_view(line).substr(static_cast<std::size_t>(first - line.begin())));
    if (!parsed) return parsed.Within(fileName + ":" + std::to_string(number));
  }
  return ::Status::Ok();
}

::Result<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::Status::Error(path.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(std::string_view text) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// "LABEL=VALUE; LABEL=VALUE": a label may itself hold '=', so each item splits at its last one.
::Status ParseFields(std::string_view rest, Answer& answer) {
  answer.kind = Answer::Kind::Fields;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (Trimmed(item).empty()) continue;
    const std::size_t equals = item.rfind('=');
    std::string label = equals == std::string_view::npos ? std::string() : Trimmed(item.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : Trimmed(item.substr(equals + 1));
    if (label.empty() || value.empty()) return ::Status::Error("'fields' needs LABEL=VALUE items separated by ';'");
    answer.fields.emplace_back(std::move(label), std::move(value));
  }
  return answer.fields.empty() ? ::Status::Error("'fields' needs LABEL=VALUE items separated by ';'") : ::Status::Ok();
}

::Status ParseAnswer(std::string_view line, Answer& answer) {
  const std::vector<std::string> words = Words(line);
  const std::string& word = words[0];
  if (word == "cancel" && words.size() > 1 && words[1] == "at") {
    answer.kind = Answer::Kind::CancelAt;
    answer.text = Rest(Rest(line));
    return answer.text.empty() ? ::Status::Error("'cancel at' needs the status text to cancel at") : ::Status::Ok();
  }
  if (word == "fields") return ParseFields(Rest(line), answer);
  if (word == "yes" || word == "no" || word == "cancel" || word == "ok") {
    if (words.size() != 1) return ::Status::Error("'" + word + "' takes nothing after it");
    answer.kind = word == "yes"      ? Answer::Kind::Yes
                  : word == "no"     ? Answer::Kind::No
                  : word == "cancel" ? Answer::Kind::Cancel
                                     : Answer::Kind::Ok;
    return ::Status::Ok();
  }
  if (word == "file") {
    answer.kind = Answer::Kind::File;
    answer.text = Rest(line);
    return answer.text.empty() ? ::Status::Error("'file' needs a path") : ::Status::Ok();
  }
  if (word == "text") {
    answer.kind = Answer::Kind::Text;
    answer.text = Rest(line);
    return ::Status::Ok();
  }
  if (word == "colour" || word == "color") {
    answer.kind = Answer::Kind::Colour;
    const std::string rest = Rest(line);
    int rgb[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      std::size_t end = i < 2 ? rest.find(',', start) : rest.size();
      if (end == std::string::npos || !ParseInt(rest.substr(start, end - start), rgb[i]) || rgb[i] < 0 ||
          rgb[i] > 255) {
        return ::Status::Error("'colour' needs R,G,B each 0 to 255");
      }
      start = end + 1;
    }
    answer.colour = {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                     static_cast<unsigned char>(rgb[2])};
    return ::Status::Ok();
  }
  return ::Status::Error("unknown answer '" + word + "'");
}

::Status ParseEvent(std::string_view line, Event& event) {
  const std::vector<std::string> words = Words(line);
  const std::string& word = words[0];
  const std::size_t count = words.size();
  if (word == "key") {
    KeyEvent key;
    if (count != 3 || (words[1] != "down" && words[1] != "up") || !ParseVirtualKey(words[2], key.virtualKey)) {
      return ::Status::Error("expected 'key down|up VK' with VK 1 to 255");
    }
    key.down = words[1] == "down";
    event = key;
    return ::Status::Ok();
  }
  if (word == "mouse" && count >= 2 && words[1] == "move") {
    MouseMoveEvent move;
    if (count != 4 || !ParsePoint(words[2], words[3], move.position))
      return ::Status::Error("expected 'mouse move X Y'");
    event = move;
    return ::Status::Ok();
  }
  if (word == "mouse" && count >= 2 && words[1] == "leave") {
    if (count != 2) return ::Status::Error("expected 'mouse leave'");
    event = MouseLeaveEvent{};
    return ::Status::Ok();
  }
  if (word == "mouse") {
    MouseButtonEvent press;
    if (count != 5 || (words[1] != "down" && words[1] != "up") || !ParseButton(words[2], press.button) ||
        !ParsePoint(words[3], words[4], press.position)) {
      return ::Status::Error("expected 'mouse move X Y', 'mouse leave' or 'mouse down|up left|right|middle X Y'");
    }
    press.down = words[1] == "down";
    event = press;
    return ::Status::Ok();
  }
  if (word == "wheel") {
    WheelEvent wheel;
    if (count != 4 || !ParseInt(words[1], wheel.notches) || !ParsePoint(words[2], words[3], wheel.position)) {
      return ::Status::Error("expected 'wheel N X Y'");
    }
    event = wheel;
    return ::Status::Ok();
  }
  if (word == "menu") {
    MenuEvent menu;
    if (count != 2 || !ParseInt(words[1], menu.id)) return ::Status::Error("expected 'menu ID'");
    event = menu;
    return ::Status::Ok();
  }
  if (word == "state") {
    StateEvent state;
    if (count != 2 || !ParseInt(words[1], state.id)) return ::Status::Error("expected 'state ID'");
    event = state;
    return ::Status::Ok();
  }
  if (word == "command") {
    CommandEvent command{Rest(line)};
    if (command.line.empty()) return ::Status::Error("expected 'command LINE'");
    event = command;
    return ::Status::Ok();
  }
  if (word == "resize") {
    ResizeEvent resize;
    if (count != 3 || !ParseInt(words[1], resize.size.width) || !ParseInt(words[2], resize.size.height) ||
        resize.size.width < 1 || resize.size.height < 1 || resize.size.width > 16384 || resize.size.height > 16384) {
      return ::Status::Error("expected 'resize W H' with sides 1 to 16384");
    }
    event = resize;
    return ::Status::Ok();
  }
  if (word == "frame") {
    FrameEvent frame{Rest(line)};
    if (frame.path.empty()) return ::Status::Error("expected 'frame PATH'");
    event = frame;
    return ::Status::Ok();
  }
  if (word == "cancel") {
    if (count != 1) return ::Status::Error("'cancel' takes nothing after it");
    event = CancelEvent{};
    return ::Status::Ok();
  }
  if (word == "timers") {
    if (count != 1) return ::Status::Error("'timers' takes nothing after it");
    event = TimersEvent{};
    return ::Status::Ok();
  }
  if (word == "close") {
    if (count != 1) return ::Status::Error("'close' takes nothing after it");
    event = CloseEvent{};
    return ::Status::Ok();
  }
  return ::Status::Error("unknown event '" + word + "'");
}

// Each meaningful line parsed into one entry, or the first line's error.
template <typename Entry>
::Result<std::vector<Entry>> ParseLines(const std::string& text, const std::string& fileName,
                                        ::Status (*parseLine)(std::string_view, Entry&)) {
  std::vector<Entry> entries;
  const ::Status parsed = ForEachLine(text, fileName, [&](std::string_view line) {
    Entry entry;
    const ::Status status = parseLine(line, entry);
    if (status) entries.push_back(std::move(entry));
    return status;
  });
  if (!parsed) return parsed;
  return entries;
}

}  // namespace

::Result<std::vector<Answer>> ParseAnswers(const std::string& text, const std::string& fileName) {
  return ParseLines<Answer>(text, fileName, ParseAnswer);
}

::Result<std::vector<Event>> ParseEvents(const std::string& text, const std::string& fileName) {
  return ParseLines<Event>(text, fileName, ParseEvent);
}

::Result<std::vector<Answer>> ReadAnswersFile(const std::filesystem::path& path) {
  const ::Result<std::string> text = ReadWhole(path);
  if (!text) return text.status();
  return ParseAnswers(text.value(), path.string());
}

::Result<std::vector<Event>> ReadEventsFile(const std::filesystem::path& path) {
  const ::Result<std::string> text = ReadWhole(path);
  if (!text) return text.status();
  return ParseEvents(text.value(), path.string());
}

bool ParseSize(const std::string& text, Size& size) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  Size parsed;
  if (!ParseInt(std::string_view(text).substr(0, x), parsed.width) ||
      !ParseInt(std::string_view(text).substr(x + 1), parsed.height)) {
    return false;
  }
  if (parsed.width < 1 || parsed.height < 1 || parsed.width > 16384 || parsed.height > 16384) return false;
  size = parsed;
  return true;
}

}  // namespace platform::headless
