// The process-wide dialog host pointer and the helpers every host shares.
#include "platform/host/dialogs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/status.h"

namespace platform {

namespace {
// Null until SetDialogHost runs; GetDialogHost dereferences it, so a host must be set before
// anything asks.
DialogHost* g_dialogHost = nullptr;

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Using <= lets the piece after a trailing separator be looked at. Empty pieces are dropped, so
  // "a;;b;" yields {"a", "b"}.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// What a number box holds: blanks around an optional sign, then decimal digits with an optional fraction
// and exponent. `whole` when there is neither fraction nor exponent.
struct TypedNumber {
  double value = 0;
  bool whole = false;
};

std::optional<TypedNumber> ReadTypedNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The sign is noted and stripped, because std::from_chars rejects a leading '+'. The check below
  // then refuses a second sign, as in "+-1".
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Digits or a point must follow the sign: no second sign, and no "inf" or "nan".
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
    return std::nullopt;
  double magnitude = 0;
  // The number must consume the rest of the text: "1,5" stops at the comma and is refused. A value
  // too large for a double reports an error and is refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Adding zero turns "-0" into 0.
  return TypedNumber{(negative ? -magnitude : magnitude) + 0.0, text.find_first_of(".eE") == std::string_view::npos};
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  const std::optional<TypedNumber> typed = ReadTypedNumber(text);
  if (!typed) return std::nullopt;
  return typed->value;
}

DialogHost& GetDialogHost() { return *g_dialogHost; }
// Returns the previous host so the caller can restore it.
DialogHost* SetDialogHost(DialogHost* host) { return std::exchange(g_dialogHost, host); }

void DialogHost::ShowNotice(const std::string& text, const std::string& caption) {
  ShowMessage(text, caption, MessageButtons::Ok, MessageIcon::Warning);
}

void DialogHost::ShowAbout(const std::string& product, const std::string& versionText) {
  ShowMessage(product + "\n" + versionText, "About " + product, MessageButtons::Ok, MessageIcon::Information);
}

std::unique_ptr<ProgressDialog> DialogHost::OpenProgress(const std::string&) { return nullptr; }

void DialogHost::ShowPlaybackControl(bool, std::function<void(PlaybackButton)>) {}

std::vector<FileFilter> ParseFilterString(std::string_view filter) {
  std::vector<FileFilter> filters;
  // Pairs end at the first empty field ("||" closes the list).
  std::size_t start = 0;
  while (start < filter.size()) {
    const std::size_t nameEnd = filter.find('|', start);
    // Stops at a missing separator or an empty name. For "A|*.a|B|*.b||", the third pass starts at
    // the second bar of "||" and ends there.
    if (nameEnd == std::string_view::npos || nameEnd == start) break;
    std::size_t patternEnd = filter.find('|', nameEnd + 1);
    if (patternEnd == std::string_view::npos) patternEnd = filter.size();
    std::vector<std::string> patterns = SplitAt(filter.substr(nameEnd + 1, patternEnd - nameEnd - 1), ';');
    // A name without patterns, as in "A||", also ends the list.
    if (patterns.empty()) break;
    filters.push_back({std::string(filter.substr(start, nameEnd - start)), std::move(patterns)});
    start = patternEnd + 1;
  }
  return filters;
}

std::string FormValueText(const FormField& field) {
  // Check, Integer and Static fields show the value rounded to a whole number, halves away from
  // zero: 2.5 shows as "3".
  if (field.kind != FormField::Kind::Number) return std::to_string(std::llround(field.value));
  // Seven digits: a single-precision value shows as it was typed.
  std::ostringstream text;
  // Default notation at seven significant digits drops trailing zeros: 0.5 shows as "0.5", and
  // 1234567.8 as "1234568".
  text.precision(7);
  text << field.value;
  return text.str();
}

::Result<double> ParseFormValue(const FormField& field, std::string_view text) {
  switch (field.kind) {
    case FormField::Kind::Check:
      // Only exactly "0" or "1" is accepted, with no blanks around it.
      if (text == "0" || text == "1") return text == "1" ? 1.0 : 0.0;
      return ::Status::Error("Please enter 0 or 1.");
    case FormField::Kind::Static:
      return field.value;  // nothing to type into
    case FormField::Kind::Integer:
    case FormField::Kind::Number:
      break;
  }
  const std::optional<TypedNumber> typed = ReadTypedNumber(text);
  std::ostringstream range;
  range.precision(10);
  if (field.kind == FormField::Kind::Integer) {
    // A fraction or exponent is refused even when the value is whole, so "3.0" and "1e2" get the
    // plain integer message, not the range.
    if (!typed || !typed->whole) return ::Status::Error("Please enter an integer.");
    range << "Please enter an integer between " << field.minimum << " and " << field.maximum << ".";
  } else {
    range << "Please enter a number between " << field.minimum << " and " << field.maximum << ".";
  }
  // Both bounds are inclusive. Unreadable text in a Number field gets the range message, not
  // kNotANumber.
  if (typed && typed->value >= field.minimum && typed->value <= field.maximum) return typed->value;
  return ::Status::Error(range.str());
}

std::string WithDefaultExtension(std::string path, std::string_view extension) {
  if (extension.empty() || path.empty()) return path;
  // Only the last component is checked, so "dir.v2/name" gains the extension and "name.txt" does
  // not.
  if (std::filesystem::path(path).filename().has_extension()) return path;
  path += '.';
  path += extension;
  return path;
}

}  // namespace platform
