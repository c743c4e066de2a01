// Writing a finished export to disk without losing the file it replaces.
#include "modelling/exchange/export_file.h"

#include <span>

#include "platform/files/replace_file.h"

Status WriteExportFile(const std::filesystem::path& path, std::string_view bytes) {
  return platform::ReplaceFile(path, std::as_bytes(std::span(bytes.data(), bytes.size())));
}
