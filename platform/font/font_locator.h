// Finds a font file for a family and style among the system's font folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FontStyle {
  bool bold = false;
  bool italic = false;
};

struct LocatedFont {
  std::filesystem::path file;     // empty when nothing was found
  bool synthesiseBold = false;    // the file is lighter than asked: embolden its outlines
  bool synthesiseItalic = false;  // the file is upright: slant its outlines
  std::string error;              // why nothing was found, with the places searched
};

// The folders searched: the system and user font folders that exist.
std::vector<std::filesystem::path> FontFolders();

// The family's own file for the style, else the family's regular file (styled synthetically), else
// DejaVu Sans the same way, else any TrueType or OpenType file. `folders` defaults to FontFolders().
LocatedFont LocateFont(const std::string& family, FontStyle style, const std::vector<std::filesystem::path>& folders);
LocatedFont LocateFont(const std::string& family, FontStyle style);

}  // namespace platform
