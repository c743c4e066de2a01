// The running test's own folder under the system's temporary folder, named after a prefix, the process and
// the test. A parameterised test's "/" becomes "_", so the folder is one level deep and removing it removes
// everything the test made.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

inline std::filesystem::path TestFolderPath(std::string_view prefix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "kelpa_" + std::string(prefix) + "_" + std::to_string(::getpid()) + "_" + test->test_suite_name() +
                     "_" + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return std::filesystem::temp_directory_path() / name;
}

// The test's folder, made anew and empty.
inline std::filesystem::path FreshTestFolder(std::string_view prefix) {
  const std::filesystem::path folder = TestFolderPath(prefix);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace test_support
