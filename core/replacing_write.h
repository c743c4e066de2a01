// Writing a whole file without losing the one it replaces.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "core/file.h"

// What a replacing write puts into the file, written onto the File it is given from its start. It may
// seek back over what it wrote; a failure is an exception (ArchiveError or another std::exception).
class FileContents {
 public:
  virtual void WriteTo(File& file) const = 0;

 protected:
  ~FileContents() = default;
};

// Writes the contents to a temporary file beside `path` and moves it over `path` only when all of it
// was written. Empty on success, else the reason (the caller names the path); whatever was at `path` is
// left as it was, and no temporary file stays behind.
std::string ReplaceFileWith(const std::filesystem::path& path, const FileContents& contents);
std::string ReplaceFileWith(const std::filesystem::path& path, std::span<const std::byte> bytes);
