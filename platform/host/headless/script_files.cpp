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

// The whole text must be the number. "12" and "-3" pass, while " 12", "+12", "12a", "" and values
// out of int range fail.
bool ParseInt(std::string_view text, int& value, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end;
}

// Decimal, 0x-hex, or one letter standing for its own key (digits are numbers).
bool ParseVirtualKey(std::string_view text, unsigned& key) {
  // e.g. "a" gives 65 after upper-casing, "7" gives 7 rather than the key '7', and "0x41" gives
  // 65. Anything outside 1 to 255 is refused.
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
  // Splits at runs of white space, so no word is ever empty.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text after the first word and the blanks that follow it.
std::string Rest(std::string_view line) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  // e.g. "  file  my dir/a.bmp " gives "my dir/a.bmp ", keeping the trailing blanks; a line of one
  // word gives "".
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
  // Every line is counted, skipped ones too, so an error names the file's own line.
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Drops the CR of a CRLF ending, which the binary read keeps.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank means any white space, as the word splitting below sees it.
    const auto first = std::ranges::find_if_not(line, [](unsigned char c) { return std::isspace(c); });
    if (first == line.end() || *first == '#') continue;
    // The parser gets the line from its first non-blank, so "  key down 65" parses like "key down
    // 65".
    const ::Status parsed = parse(std::string_view(line).substr(static_cast<std::size_t>(first - line.begin())));
    // Within prefixes the location, giving "FILE:LINE: message".
    if (!parsed) return parsed.Within(fileName + ":" + std::to_string(number));
  }
  return ::Status::Ok();
}

::Result<std::string> ReadWhole(const std::filesystem::path& path) {
  // Read byte for byte; line endings are left to ForEachLine.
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
  // e.g. " a b \t" gives "a b", and all blanks give "".
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// One line of a script, split for the parsers: its words, and the text itself for the parts that keep
// their blanks. The first word, which chose the parser, is never missing.
struct ScriptLine {
  // A view into the line ForEachLine holds, valid only while that line is parsed.
  std::string_view text;
  std::vector<std::string> words;

  const std::string& Verb() const { return words[0]; }
  std::size_t Count() const { return words.size(); }
};

::Status NothingAfter(const ScriptLine& line) {
  if (line.Count() != 1) return ::Status::Error("'" + line.Verb() + "' takes nothing after it");
  return ::Status::Ok();
}

// Answers.

// "LABEL=VALUE; LABEL=VALUE": a label may itself hold '=', so each item splits at its last one.
::Status ParseFields(const ScriptLine& line, Answer& answer) {
  constexpr const char* kNeeds = "'fields' needs LABEL=VALUE items separated by ';'";
  answer.kind = Answer::Kind::Fields;
  // Rest drops the verb; each item keeps its inner blanks until its two sides are trimmed.
  const std::string fields = Rest(line.text);
  std::string_view rest = fields;
  while (!rest.empty()) {
    // The last item has no ';', so end becomes its length and the prefix removal empties rest.
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // Empty items, as in "a=1;;b=2" or after a trailing ';', are skipped.
    if (Trimmed(item).empty()) continue;
    // e.g. "x=y = 3" gives label "x=y" and value "3". An item with no '=', or with an empty side,
    // fails.
    const std::size_t equals = item.rfind('=');
    std::string label = equals == std::string_view::npos ? std::string() : Trimmed(item.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : Trimmed(item.substr(equals + 1));
    if (label.empty() || value.empty()) return ::Status::Error(kNeeds);
    answer.fields.emplace_back(std::move(label), std::move(value));
  }
  // A line holding only separators yields no fields and fails.
  return answer.fields.empty() ? ::Status::Error(kNeeds) : ::Status::Ok();
}

template <Answer::Kind kButton>
::Status ParseDialogButton(const ScriptLine& line, Answer& answer) {
  answer.kind = kButton;
  return NothingAfter(line);
}

// "cancel" presses Cancel; "cancel at STATUS" waits for a progress dialog's status first.
::Status ParseCancel(const ScriptLine& line, Answer& answer) {
  // Any second word but "at" goes to the plain button parser, which refuses the extra words, so
  // "cancel now" fails.
  if (line.Count() == 1 || line.words[1] != "at") return ParseDialogButton<Answer::Kind::Cancel>(line, answer);
  answer.kind = Answer::Kind::CancelAt;
  // The two Rests drop "cancel" and "at", so "cancel at Saving 3 of 5" keeps "Saving 3 of 5".
  answer.text = Rest(Rest(line.text));
  return answer.text.empty() ? ::Status::Error("'cancel at' needs the status text to cancel at") : ::Status::Ok();
}

::Status ParseFile(const ScriptLine& line, Answer& answer) {
  answer.kind = Answer::Kind::File;
  answer.text = Rest(line.text);
  return answer.text.empty() ? ::Status::Error("'file' needs a path") : ::Status::Ok();
}

::Status ParseText(const ScriptLine& line, Answer& answer) {
  answer.kind = Answer::Kind::Text;
  // Empty text is allowed: "text" alone answers with "".
  answer.text = Rest(line.text);
  return ::Status::Ok();
}

::Status ParseColour(const ScriptLine& line, Answer& answer) {
  answer.kind = Answer::Kind::Colour;
  const std::string rest = Rest(line.text);
  int rgb[3] = {};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at a comma and the third at the text's end. "255,0,128" passes,
    // while "1, 2,3" (a blank before 2), "1,2,3,4" (third part "3,4") and "1,2" fail.
    std::size_t end = i < 2 ? rest.find(',', start) : rest.size();
    if (end == std::string::npos || !ParseInt(rest.substr(start, end - start), rgb[i]) || rgb[i] < 0 || rgb[i] > 255) {
      return ::Status::Error("'colour' needs R,G,B each 0 to 255");
    }
    start = end + 1;
  }
  answer.colour = {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                   static_cast<unsigned char>(rgb[2])};
  return ::Status::Ok();
}

// Events.

::Status ParseKey(const ScriptLine& line, Event& event) {
  const std::vector<std::string>& words = line.words;
  KeyEvent key;
  // e.g. "key down a" gives key 65 pressed, while "key press 65" and "key down 256" fail.
  if (line.Count() != 3 || (words[1] != "down" && words[1] != "up") || !ParseVirtualKey(words[2], key.virtualKey)) {
    return ::Status::Error("expected 'key down|up VK' with VK 1 to 255");
  }
  key.down = words[1] == "down";
  event = key;
  return ::Status::Ok();
}

// "mouse move X Y", "mouse leave" or "mouse down|up BUTTON X Y".
::Status ParseMouse(const ScriptLine& line, Event& event) {
  const std::vector<std::string>& words = line.words;
  const std::size_t count = line.Count();
  // "move" and "leave" are recognised by the second word first. Every other line must be a
  // five-word button event.
  if (count >= 2 && words[1] == "move") {
    MouseMoveEvent move;
    if (count != 4 || !ParsePoint(words[2], words[3], move.position)) {
      return ::Status::Error("expected 'mouse move X Y'");
    }
    event = move;
    return ::Status::Ok();
  }
  if (count >= 2 && words[1] == "leave") {
    if (count != 2) return ::Status::Error("expected 'mouse leave'");
    event = MouseLeaveEvent{};
    return ::Status::Ok();
  }
  MouseButtonEvent press;
  if (count != 5 || (words[1] != "down" && words[1] != "up") || !ParseButton(words[2], press.button) ||
      !ParsePoint(words[3], words[4], press.position)) {
    return ::Status::Error("expected 'mouse move X Y', 'mouse leave' or 'mouse down|up left|right|middle X Y'");
  }
  // Only "down" or "up" get past the check above, so anything but "down" is a release.
  press.down = words[1] == "down";
  event = press;
  return ::Status::Ok();
}

::Status ParseWheel(const ScriptLine& line, Event& event) {
  const std::vector<std::string>& words = line.words;
  WheelEvent wheel;
  // Notches may be negative, e.g. "wheel -2 10 20", and the host scales the sign with them.
  if (line.Count() != 4 || !ParseInt(words[1], wheel.notches) || !ParsePoint(words[2], words[3], wheel.position)) {
    return ::Status::Error("expected 'wheel N X Y'");
  }
  event = wheel;
  return ::Status::Ok();
}

// "menu ID" and "state ID": a menu item's number.
template <typename ItemEvent>
::Status ParseMenuItem(const ScriptLine& line, Event& event) {
  ItemEvent item;
  if (line.Count() != 2 || !ParseInt(line.words[1], item.id)) {
    return ::Status::Error("expected '" + line.Verb() + " ID'");
  }
  event = item;
  return ::Status::Ok();
}

::Status ParseCommand(const ScriptLine& line, Event& event) {
  // The line keeps its inner blanks, so "command open a b.txt" gives "open a b.txt".
  CommandEvent command{Rest(line.text)};
  if (command.line.empty()) return ::Status::Error("expected 'command LINE'");
  event = command;
  return ::Status::Ok();
}

::Status ParseResize(const ScriptLine& line, Event& event) {
  const std::vector<std::string>& words = line.words;
  ResizeEvent resize;
  // Same bounds as ParseSize gives the starting size: each side 1 to 16384.
  if (line.Count() != 3 || !ParseInt(words[1], resize.size.width) || !ParseInt(words[2], resize.size.height) ||
      resize.size.width < 1 || resize.size.height < 1 || resize.size.width > 16384 || resize.size.height > 16384) {
    return ::Status::Error("expected 'resize W H' with sides 1 to 16384");
  }
  event = resize;
  return ::Status::Ok();
}

::Status ParseFrame(const ScriptLine& line, Event& event) {
  // The path is the rest of the line, so it may hold spaces.
  FrameEvent frame{Rest(line.text)};
  if (frame.path.empty()) return ::Status::Error("expected 'frame PATH'");
  event = frame;
  return ::Status::Ok();
}

// "cancel", "timers" and "close": the word alone.
template <typename WordEvent>
::Status ParseWord(const ScriptLine& line, Event& event) {
  // Any word after the verb fails through NothingAfter.
  event = WordEvent{};
  return NothingAfter(line);
}

// Pairs a line's first word with the function that fills an entry from the whole line.
template <typename Entry>
struct Verb {
  std::string_view word;
  ::Status (*parse)(const ScriptLine& line, Entry& entry);
};

// Searched in order; "colour" and "color" both lead to the same parser.
constexpr Verb<Answer> kAnswerVerbs[] = {
    {"yes", ParseDialogButton<Answer::Kind::Yes>},
    {"no", ParseDialogButton<Answer::Kind::No>},
    {"ok", ParseDialogButton<Answer::Kind::Ok>},
    {"cancel", ParseCancel},
    {"fields", ParseFields},
    {"file", ParseFile},
    {"text", ParseText},
    {"colour", ParseColour},
    {"color", ParseColour},
};

// The "cancel" here becomes a CancelEvent for an open progress dialog, apart from the "cancel"
// answer in the other table.
constexpr Verb<Event> kEventVerbs[] = {
    {"key", ParseKey},
    {"mouse", ParseMouse},
    {"wheel", ParseWheel},
    {"menu", ParseMenuItem<MenuEvent>},
    {"state", ParseMenuItem<StateEvent>},
    {"command", ParseCommand},
    {"resize", ParseResize},
    {"frame", ParseFrame},
    {"cancel", ParseWord<CancelEvent>},
    {"timers", ParseWord<TimersEvent>},
    {"close", ParseWord<CloseEvent>},
};

// The entry of the verb the line's first word names; `kind` says what an unknown word was meant to be.
template <typename Entry, std::size_t kVerbCount>
::Status ParseVerb(const Verb<Entry> (&verbs)[kVerbCount], const char* kind, std::string_view text, Entry& entry) {
  // The words are never empty, since ForEachLine skips blank lines. The first word must match a
  // verb exactly, case included.
  const ScriptLine line{text, Words(text)};
  for (const Verb<Entry>& verb : verbs) {
    if (line.Verb() == verb.word) return verb.parse(line, entry);
  }
  return ::Status::Error("unknown " + std::string(kind) + " '" + line.Verb() + "'");
}

::Status ParseAnswer(std::string_view text, Answer& answer) { return ParseVerb(kAnswerVerbs, "answer", text, answer); }

::Status ParseEvent(std::string_view text, Event& event) { return ParseVerb(kEventVerbs, "event", text, event); }

// Each meaningful line parsed into one entry, or the first line's error.
template <typename Entry>
::Result<std::vector<Entry>> ParseLines(const std::string& text, const std::string& fileName,
                                        ::Status (*parseLine)(std::string_view, Entry&)) {
  std::vector<Entry> entries;
  // An entry is kept only when its line parsed. The first failure stops the walk, and the entries
  // gathered so far are dropped.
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
  // The path's string names the file in any "FILE:LINE" error.
  return ParseAnswers(text.value(), path.string());
}

::Result<std::vector<Event>> ReadEventsFile(const std::filesystem::path& path) {
  const ::Result<std::string> text = ReadWhole(path);
  if (!text) return text.status();
  return ParseEvents(text.value(), path.string());
}

// e.g. "800x600" gives 800 by 600, while "800X600", "x600", "800x600x2" and "0x600" all fail.
bool ParseSize(const std::string& text, Size& size) {
  // The split is at the first 'x', so anything after it must be a plain number.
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
