// Finds the running executable's folder through /proc.
#include "platform/files/program_folder.h"

#include <system_error>

namespace platform {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return std::filesystem::current_path(error);
  return exe.parent_path();
}

}  // namespace platform
