// The process-wide dialog host pointer and the helpers every host shares.
#include "platform/host/dialogs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform {

namespace {
DialogHost* g_dialogHost = nullptr;

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A whole number within the range, as the standard check of a typed number reads it.
FormValueResult ParseInteger(std::string_view text, long long minimum, long long maximum) {
  const std::string whole(text);
  const std::size_t first = whole.find_first_not_of(" \t");
  if (first == std::string::npos) return {0, "Please enter an integer."};
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(whole.c_str() + first, &end, 10);
  if (end == whole.c_str() + first ||
      whole.find_first_not_of(" \t", static_cast<std::size_t>(end - whole.c_str())) != std::string::npos)
    return {0, "Please enter an integer."};
  if (errno == ERANGE || value < minimum || value > maximum)
    return {0, "Please enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) + "."};
  return {static_cast<double>(value), {}};
}
}  // namespace

DialogHost* GetDialogHost() { return g_dialogHost; }
void SetDialogHost(DialogHost* host) { g_dialogHost = host; }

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
    if (nameEnd == std::string_view::npos || nameEnd == start) break;
    std::size_t patternEnd = filter.find('|', nameEnd + 1);
    if (patternEnd == std::string_view::npos) patternEnd = filter.size();
    std::vector<std::string> patterns = SplitAt(filter.substr(nameEnd + 1, patternEnd - nameEnd - 1), ';');
    if (patterns.empty()) break;
    filters.push_back({std::string(filter.substr(start, nameEnd - start)), std::move(patterns)});
    start = patternEnd + 1;
  }
  return filters;
}

std::string FormValueText(const FormField& field) {
  if (field.kind != FormField::Kind::Number) return std::to_string(std::llround(field.value));
  // Seven digits: a single-precision value shows as it was typed.
  std::ostringstream text;
  text.precision(7);
  text << field.value;
  return text.str();
}

FormValueResult ParseFormValue(const FormField& field, std::string_view text) {
  switch (field.kind) {
    case FormField::Kind::Check:
      if (text == "0" || text == "1") return {text == "1" ? 1.0 : 0.0, {}};
      return {0, "Please enter 0 or 1."};
    case FormField::Kind::Integer:
      return ParseInteger(text, std::llround(field.minimum), std::llround(field.maximum));
    case FormField::Kind::Number:
      break;
    case FormField::Kind::Static:
      return {field.value, {}};  // nothing to type into
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
      value >= field.minimum && value <= field.maximum)
    return {value, {}};
  std::ostringstream message;
  message.precision(10);
  message << "Please enter a number between " << field.minimum << " and " << field.maximum << ".";
  return {0, message.str()};
}

std::string WithDefaultExtension(std::string path, std::string_view extension) {
  if (extension.empty() || path.empty()) return path;
  if (std::filesystem::path(path).filename().has_extension()) return path;
  path += '.';
  path += extension;
  return path;
}

}  // namespace platform
