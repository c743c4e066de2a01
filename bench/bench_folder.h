// A folder of one benchmark run's files under the system's temporary folder, removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// The run's folder, named after the benchmark and the process; made on first use.
inline const std::filesystem::path& BenchFolder(const std::string& benchmark) {
  struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("kelpa_" + name + "_" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder(benchmark);
  return folder.path;
}
