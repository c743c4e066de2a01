// Resolution of stored paths with a case-insensitive fallback per component.
#include "platform/files/document_path.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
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

namespace {

// The parts with "." dropped and each ".." taking back the part before it (kept when there is none).
std::vector<std::string> NormalisedParts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::string& part : SplitComponents(text)) {
    if (part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// `lead`, then the parts with the separator between them.
std::string Join(std::span<const std::string> parts, char separator, std::string lead = {}) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) lead += separator;
    lead += parts[i];
  }
  return lead;
}

}  // namespace

std::string TidyStoredName(std::string_view name, const std::filesystem::path& base) {
  if (!name.starts_with('/')) {
    const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    const bool rooted = drive || name.starts_with('\\');
    std::string lead = drive ? std::string{name[0], ':'} : std::string();
    if (rooted) lead += '\\';
    return Join(NormalisedParts(name.substr(drive ? 2 : 0)), '\\', std::move(lead));
  }
  // A native absolute path; ".." at the root stays at the root.
  std::vector<std::string> parts = NormalisedParts(name);
  std::erase_if(parts, [](const std::string& part) { return part == ".."; });
  const std::vector<std::string> folder = NormalisedParts(std::filesystem::absolute(base).string());
  if (parts.size() > folder.size() && std::ranges::equal(folder, std::span(parts).first(folder.size()), EqualNoCase))
    return Join(std::span(parts).subspan(folder.size()), '\\');
  return Join(parts, '/', "/");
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
