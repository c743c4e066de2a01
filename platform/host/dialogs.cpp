// The process-wide dialog host pointer and the helpers every host shares.
#include "platform/host/dialogs.h"

#include <charconv>
#include <cmath>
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
}  // namespace

DialogHost* GetDialogHost() { return g_dialogHost; }
void SetDialogHost(DialogHost* host) { g_dialogHost = host; }

void DialogHost::ShowAbout(const std::string& product, const std::string& versionText) {
  ShowMessage(product + "\n" + versionText, "About " + product, MessageButtons::Ok, MessageIcon::Information);
}

std::unique_ptr<ProgressDialog> DialogHost::OpenProgress(const std::string&) { return nullptr; }

bool DialogHost::EditForm(FormRequest&) { return false; }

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
  const bool check = field.kind == FormField::Kind::Check;
  const bool whole = field.kind != FormField::Kind::Number;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool number = !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
  if (number && (!whole || value == std::trunc(value)) && value >= field.minimum && value <= field.maximum)
    return {value, {}};
  std::ostringstream reason;
  reason.precision(10);
  reason << field.label << ": ";
  if (check)
    reason << "enter 0 or 1";
  else
    reason << "enter " << (whole ? "a whole number" : "a number") << " from " << field.minimum << " to "
           << field.maximum;
  return {0, reason.str()};
}

std::string WithDefaultExtension(std::string path, std::string_view extension) {
  if (extension.empty() || path.empty()) return path;
  if (std::filesystem::path(path).filename().has_extension()) return path;
  path += '.';
  path += extension;
  return path;
}

}  // namespace platform
