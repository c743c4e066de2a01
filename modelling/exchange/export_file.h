// Writing a finished export to disk without losing the file it replaces.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/status.h"

// Replaces the file at `path` with `bytes`, whole or not at all (platform/files/replace_file.h); on failure
// the reason names the path and whatever was at `path` is left as it was.
Status WriteExportFile(const std::filesystem::path& path, std::string_view bytes);
