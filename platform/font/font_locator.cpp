// Finds a font file by matching file names ("DejaVuSans-BoldOblique.ttf") against family and style.
#include "platform/font/font_locator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// The preferred family when the asked one is missing (the program's data was laid out for a plain sans face).
constexpr const char* kFallbackFamily = "DejaVu Sans";
// The first of the candidate folders FontFolders checks. ListFontFiles sorts every path it finds,
// so folder order never decides which file matches.
constexpr const char* kPreferredFolder = "/usr/share/fonts/truetype/dejavu";

// Keeps only the characters isalnum accepts and lowercases them, so "DejaVu Sans", "DejaVuSans"
// and "dejavu-sans" all become "dejavusans" and compare equal.
std::string Squeeze(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// extension() keeps the dot; Squeeze drops it and lowercases the rest, so ".TTF" and ".otf" both
// pass.
bool IsFontFile(const std::filesystem::path& path) {
  const std::string extension = Squeeze(path.extension().string());
  return extension == "ttf" || extension == "otf";
}

// Style words a file name may carry after the family.
const std::vector<std::string>& StyleNames(FontStyle style) {
  // The order is the preference order, because FindStyled tries style words in the outer loop: a
  // bare "DejaVuSans.ttf" beats "DejaVuSans-Book.ttf".
  static const std::vector<std::string> regular = {"", "regular", "book", "roman"};
  static const std::vector<std::string> bold = {"bold"};
  static const std::vector<std::string> italic = {"oblique", "italic"};
  static const std::vector<std::string> boldItalic = {"boldoblique", "bolditalic"};
  if (style.bold && style.italic) return boldItalic;
  if (style.bold) return bold;
  if (style.italic) return italic;
  return regular;
}

// Whole stems must equal family plus style word. For example, "DejaVuSans-BoldOblique" gives
// "dejavusansboldoblique", which matches a bold italic "DejaVu Sans" request, but
// "DejaVuSansMono-Bold" never matches "DejaVu Sans" bold. Among files with equal stems, the first
// in sorted order wins.
std::optional<std::filesystem::path> FindStyled(const std::vector<std::filesystem::path>& files,
                                                const std::string& family, FontStyle style) {
  const std::string squeezedFamily = Squeeze(family);
  for (const std::string& styleName : StyleNames(style)) {
    const std::string wanted = squeezedFamily + styleName;
    for (const auto& file : files) {
      if (Squeeze(file.stem().string()) == wanted) return file;
    }
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> ListFontFiles(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : folders) {
    std::error_code error;
    // An unreadable folder, or an error part way through its walk, only ends that folder's walk;
    // `error` is fresh for each folder.
    for (std::filesystem::recursive_directory_iterator
             it(folder, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && IsFontFile(it->path())) files.push_back(it->path());
    }
  }
  // Sorting makes the choice independent of directory order, and unique drops the second copies
  // found when one searched folder lies inside another, as the dejavu folder lies under
  // /usr/share/fonts.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// A style is synthesised only when it was asked for and the file lacks it; passing got = asked
// sets neither flag.
LocatedFont Found(const std::filesystem::path& file, FontStyle asked, FontStyle got) {
  return {file, asked.bold && !got.bold, asked.italic && !got.italic};
}

}  // namespace

std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> candidates = {kPreferredFolder, "/usr/share/fonts", "/usr/local/share/fonts"};
  // XDG_DATA_HOME/fonts when set and non-empty, else ~/.local/share/fonts; ~/.fonts is added in
  // both cases.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
    candidates.push_back(std::filesystem::path(dataHome) / "fonts");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    candidates.push_back(std::filesystem::path(home) / ".local/share/fonts");
  }
  if (const char* home = std::getenv("HOME"); home && *home)
    candidates.push_back(std::filesystem::path(home) / ".fonts");
  std::vector<std::filesystem::path> folders;
  for (const auto& folder : candidates) {
    std::error_code error;
    // An error while testing counts as "not a directory", so the folder is left out.
    if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);
  }
  return folders;
}

Result<LocatedFont> LocateFont(const std::string& family, FontStyle style,
                               const std::vector<std::filesystem::path>& folders) {
  const std::vector<std::filesystem::path> files = ListFontFiles(folders);
  // Tries the asked family styled, then regular, then the fallback family the same two ways.
  for (const std::string& name : {family, std::string(kFallbackFamily)}) {
    if (auto file = FindStyled(files, name, style)) return Found(*file, style, style);
    if (auto file = FindStyled(files, name, {})) return Found(*file, style, {});
  }
  // The lexicographically first font path, marked for whatever style was asked.
  if (!files.empty()) return Found(files.front(), style, {});
  std::string searched;
  // When `folders` is empty, `searched` stays empty and the message says "any font folder"
  // instead.
  for (const auto& folder : folders) searched += (searched.empty() ? "" : ", ") + folder.string();
  return ::Status::Error("no font file for \"" + family + "\" (nor \"" + kFallbackFamily +
                         "\" nor any .ttf or .otf) in " +
                         (searched.empty() ? std::string("any font folder") : searched) +
                         "; install a font package such as fonts-dejavu-core");
}

Result<LocatedFont> LocateFont(const std::string& family, FontStyle style) {
  return LocateFont(family, style, FontFolders());
}

}  // namespace platform
