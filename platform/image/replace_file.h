// Writes a whole file so that a failure never leaves a partial file in place of the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

struct WriteResult {
  bool ok = false;
  std::string error;  // why it was not written; the caller names the file
};

// Writes to a temporary file beside `path`, then renames it over `path` once every byte is on disk.
WriteResult WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace platform
