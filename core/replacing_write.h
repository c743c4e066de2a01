// Writing a whole file without losing the one it replaces.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

// Writes `bytes` to a temporary file beside `path` and moves it over `path` only when all of it was
// written. Empty on success, else the reason, naming the path; whatever was at `path` is left as it was.
std::string ReplaceFileWith(const std::filesystem::path& path, std::span<const std::byte> bytes);
