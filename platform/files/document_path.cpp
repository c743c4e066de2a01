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

// Compares byte by byte, folding each with std::tolower; strings of different length never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Splits on either separator and drops empty parts, so "\a//b\" gives {"a", "b"}; a leading root
// is lost here, so callers check the first character themselves.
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (!IsBlank(c)) kept += c;
  return kept;
}

// The entry of `folder` spelled like `name` up to case (and, with `ignoreBlanks`, up to blanks as well); the
// first in name order when several are.
std::optional<std::string> FindSimilar(const std::filesystem::path& folder, const std::string& name,
                                       bool ignoreBlanks) {
  const std::string wanted = ignoreBlanks ? WithoutBlanks(name) : name;
  std::error_code error;
  std::optional<std::string> found;
  // An unreadable or missing folder sets `error` and ends the loop with nothing found; listing
  // order is unspecified, so the byte-wise smallest match is kept to make the choice stable.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualNoCase(ignoreBlanks ? WithoutBlanks(entry) : entry, wanted) && (!found || entry < *found)) found = entry;
  }
  return found;
}

std::filesystem::path Resolve(std::string_view stored, const std::filesystem::path& base, bool ignoreBlanks) {
  std::filesystem::path result = base;
  // A leading "/" restarts at the file system root; a drive "c:" is dropped, and a leading
  // backslash vanishes in the split, so both of those lead below `base`.
  if (!stored.empty() && stored.front() == '/') {
    result = "/";
  } else if (stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) && stored[1] == ':') {
    stored.remove_prefix(2);
  }
  // Once a component is found neither way its folder does not exist, so later ones are appended as
  // spelled without listing anything.
  bool lookingUp = true;
  for (const std::string& part : SplitComponents(stored)) {
    if (lookingUp && part != "." && part != "..") {
      std::error_code error;
      // A failed check counts as missing. Example: base "/d", stored "Objects\New\a.klp" with only
      // "/d/objects" present gives "/d/objects/New/a.klp".
      if (!std::filesystem::exists(result / part, error)) {
        std::optional<std::string> match = FindSimilar(result, part, false);
        if (!match && ignoreBlanks) match = FindSimilar(result, part, true);
        if (match) {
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

}  // namespace

std::filesystem::path ResolveDocumentPath(std::string_view stored, const std::filesystem::path& base) {
  return Resolve(stored, base, false);
}

std::filesystem::path ResolvePlayedPath(std::string_view played, const std::filesystem::path& base) {
  return Resolve(played, base, true);
}

std::string ExistingFileName(std::string_view text, const std::filesystem::path& base) {
  std::error_code error;
  // Returns the text itself, not the resolved path, when the stored spelling already reaches a
  // file; only the blank-insensitive search substitutes a native path.
  if (std::filesystem::exists(ResolveDocumentPath(text, base), error)) return std::string(text);
  const std::filesystem::path played = ResolvePlayedPath(text, base);
  return std::filesystem::exists(played, error) ? played.string() : std::string(text);
}

namespace {

// The parts with "." dropped and each ".." taking back the part before it (kept when there is none).
std::vector<std::string> NormalisedParts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::string& part : SplitComponents(text)) {
    if (part == ".") continue;
    // A ".." with nothing before it, or with only ".." before it, is kept: "a/../../b" gives
    // {"..", "b"}.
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
    // A drive without a backslash still gets one: "c:x\..\y" becomes "c:\y". A relative name is
    // tidied but not compared with `base`.
    std::string lead = drive ? std::string{name[0], ':'} : std::string();
    if (rooted) lead += '\\';
    return Join(NormalisedParts(name.substr(drive ? 2 : 0)), '\\', std::move(lead));
  }
  // A native absolute path; ".." at the root stays at the root.
  std::vector<std::string> parts = NormalisedParts(name);
  // Any ".." left after normalising would climb above the root, so all are dropped: "/a/../../b"
  // becomes "/b".
  std::erase_if(parts, [](const std::string& part) { return part == ".."; });
  const std::vector<std::string> folder = NormalisedParts(std::filesystem::absolute(base).string());
  // Only a name strictly longer than the folder becomes relative: base "/home/u/maps" turns
  // "/home/U/maps/old/x.jpg" into "old\x.jpg", while the folder itself stays native.
  if (parts.size() > folder.size() && std::ranges::equal(folder, std::span(parts).first(folder.size()), EqualNoCase))
    return Join(std::span(parts).subspan(folder.size()), '\\');
  return Join(parts, '/', "/");
}

std::string ToStoredPath(const std::filesystem::path& native, const std::filesystem::path& base) {
  const std::filesystem::path absolute = std::filesystem::absolute(native).lexically_normal();
  const std::filesystem::path relative =
      absolute.lexically_relative(std::filesystem::absolute(base).lexically_normal());
  // Components are compared exactly here; an empty result or one starting with ".." lies outside
  // `base`. Base "/m" with "/m/a/b.klp" gives "a\b.klp", and "/m" itself gives ".".
  if (relative.empty() || *relative.begin() == "..") return absolute.string();
  std::string text = relative.generic_string();
  std::ranges::replace(text, '/', '\\');
  return text;
}

}  // namespace platform
