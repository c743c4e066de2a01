// Finds a font file for a family and style among the system's font folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

struct FontStyle {
  bool bold = false;
  bool italic = false;
};

struct LocatedFont {
  std::filesystem::path file;
  bool synthesiseBold = false;    // the file is lighter than asked: embolden its outlines
  bool synthesiseItalic = false;  // the file is upright: slant its outlines
};

// The folders searched: the system and user font folders that exist.
std::vector<std::filesystem::path> FontFolders();

// The family's own file for the style, else the family's regular file (styled synthetically), else
// DejaVu Sans the same way, else any TrueType or OpenType file. `folders` defaults to FontFolders().
// When there is none, the reason names the places searched.
Result<LocatedFont> LocateFont(const std::string& family, FontStyle style,
                               const std::vector<std::filesystem::path>& folders);
Result<LocatedFont> LocateFont(const std::string& family, FontStyle style);

}  // namespace platform
