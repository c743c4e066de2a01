// Script files on disk: opening, creating, appending and reading lines.
#include "core/script_file.h"

#include <cerrno>
#include <cstring>

std::filesystem::path ScriptFilePath(const std::string& pathText) { return std::filesystem::path(pathText); }

// The streams open through the C library, which leaves the reason of a failure in errno.
Result<std::ifstream> OpenScriptForReading(const std::string& pathText) {
  std::ifstream file(ScriptFilePath(pathText), std::ios::in | std::ios::binary);
  if (!file.is_open()) return Status::Error(std::strerror(errno));
  return file;
}

Status CreateEmptyScript(const std::string& pathText) {
  std::ofstream file(ScriptFilePath(pathText), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.is_open()) return Status::Error(std::strerror(errno));
  return Status::Ok();
}

bool AppendScriptLine(const std::string& pathText, std::string_view line) {
  std::ofstream file(ScriptFilePath(pathText), std::ios::out | std::ios::app | std::ios::binary);
  if (!file.is_open()) return false;
  file << line << '\n';
  file.close();
  return !file.fail();
}

bool ReadScriptLine(std::istream& file, std::string& line) {
  if (!std::getline(file, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
