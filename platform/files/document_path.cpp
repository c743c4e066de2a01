// Resolution of stored paths with a case-insensitive fallback per component.
#include "platform/files/document_path.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::vector<std::string> SplitComponents(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// The entry of `folder` spelled like `name` up to case; the first in name order when several are.
std::optional<std::string> FindNoCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  std::optional<std::string> found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualNoCase(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

}  // namespace

std::filesystem::path ResolveDocumentPath(std::string_view stored, const std::filesystem::path& base) {
  std::filesystem::path result = base;
  if (!stored.empty() && stored.front() == '/') {
    result = "/";
  } else if (stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) && stored[1] == ':') {
    stored.remove_prefix(2);
  }
  bool lookingUp = true;
  for (const std::string& part : SplitComponents(stored)) {
    if (lookingUp && part != "." && part != "..") {
      std::error_code error;
      if (!std::filesystem::exists(result / part, error)) {
        if (std::optional<std::string> match = FindNoCase(result, part)) {
          result /= *match;
          continue;
        }
        lookingUp = false;
      }
    }
    result /= part;
  }
  return result;
}

std::string ToStoredPath(const std::filesystem::path& native, const std::filesystem::path& base) {
  const std::filesystem::path absolute = std::filesystem::absolute(native).lexically_normal();
  const std::filesystem::path relative =
      absolute.lexically_relative(std::filesystem::absolute(base).lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return absolute.string();
  std::string text = relative.generic_string();
  std::ranges::replace(text, '/', '\\');
  return text;
}

}  // namespace platform
