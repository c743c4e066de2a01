// The folder of the running program, where the data files beside it live.
#pragma once

#include <filesystem>

namespace platform {

// The folder holding the running executable; the current folder if it cannot be found.
std::filesystem::path ProgramFolder();

}  // namespace platform
