// Writing a finished export to disk without losing the file it replaces.
#include "modelling/exchange/export_file.h"

#include <span>
#include <string>

#include "core/replacing_write.h"

Status WriteExportFile(const std::filesystem::path& path, std::string_view bytes) {
  const std::string error = ReplaceFileWith(path, std::as_bytes(std::span(bytes.data(), bytes.size())));
  return error.empty() ? Status::Ok() : Status::Error(error);
}
