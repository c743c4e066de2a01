// Writing a finished export to disk without losing the file it replaces.
#pragma once

#include <filesystem>
#include <string_view>

#include "modelling/qmesh/status.h"

// Writes `bytes` to a temporary file beside `path` and moves it over `path` only when all of it was
// written; on failure the reason names the path and whatever was at `path` is left as it was.
Status WriteExportFile(const std::filesystem::path& path, std::string_view bytes);
