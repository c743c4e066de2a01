// Writing a finished export to disk without losing the file it replaces.
#include "modelling/exchange/export_file.h"

#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "core/archive_error.h"
#include "core/disk_file.h"

Status WriteExportFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".exporting";
  std::string error;
  std::unique_ptr<DiskFile> file = DiskFile::Open(temporary, DiskFile::Mode::CreateWrite, &error);
  if (!file) return Status::Error("cannot create " + temporary.string() + ": " + error);
  std::error_code ignored;
  try {
    file->Write(std::as_bytes(std::span(bytes.data(), bytes.size())));
    file->Close();
  } catch (const ArchiveError& failure) {
    file.reset();
    std::filesystem::remove(temporary, ignored);
    return Status::Error("cannot write " + path.string() + ": " + failure.what());
  }
  file.reset();
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::filesystem::remove(temporary, ignored);
    return Status::Error("cannot replace " + path.string() + ": " + renamed.message());
  }
  return Status::Ok();
}
