// The folders are floors: a source file includes only its own floor and the floors below it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Top to bottom. The thumbnail library stands beside the program and may use the platform only.
struct Floor {
  const char* folder;
  int level;
};
constexpr Floor kFloors[] = {
    {"app", 8},  {"scene", 7}, {"gui", 6},       {"render", 5},   {"modelling", 4},
    {"draw", 3}, {"core", 2},  {"thumbnail", 1}, {"platform", 0},
};

std::optional<Floor> FloorOf(const std::string& path) {
  const std::string top = path.substr(0, path.find('/'));
  for (const Floor& floor : kFloors)
    if (top == floor.folder) return floor;
  return std::nullopt;
}

// A floor may include itself and any floor with a lower level; the thumbnail library only the platform.
bool MayInclude(const Floor& from, const Floor& to) {
  if (std::string(from.folder) == "thumbnail") return to.level == 0 || to.level == 1;
  if (std::string(to.folder) == "thumbnail") return std::string(from.folder) == "app";
  return to.level <= from.level;
}

struct Violation {
  std::string file;
  int line;
  std::string include;
};

std::vector<Violation> UpwardIncludes(const fs::path& root) {
  std::vector<Violation> found;
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const Floor& floor : kFloors) {
    const fs::path folder = root / floor.folder;
    if (!fs::exists(folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      for (int number = 1; std::getline(in, text); ++number) {
        std::smatch match;
        if (!std::regex_search(text, match, includeLine)) continue;
        const std::optional<Floor> target = FloorOf(match[1].str());
        if (target && !MayInclude(floor, *target)) found.push_back({file, number, match[1].str()});
      }
    }
  }
  return found;
}

TEST(Floors, NoSourceIncludesAHigherFloor) {
  const fs::path root = KELPA_SOURCE_DIR;
  ASSERT_TRUE(fs::exists(root / "core")) << "no sources at " << root;
  const std::vector<Violation> found = UpwardIncludes(root);
  for (const Violation& v : found) ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include << "\"";
  EXPECT_TRUE(found.empty());
}

TEST(Floors, TheCheckSeesAnUpwardInclude) {
  const fs::path root = fs::temp_directory_path() / ("kelpa_floors_" + std::to_string(::getpid()));
  fs::create_directories(root / "core");
  fs::create_directories(root / "modelling");
  std::ofstream(root / "core" / "low.h") << "#include \"modelling/high.h\"\n#include \"platform/math/vector.h\"\n";
  std::ofstream(root / "modelling" / "high.h") << "#include \"core/low.h\"\n";
  const std::vector<Violation> found = UpwardIncludes(root);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].file, "core/low.h");
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].include, "modelling/high.h");
}

}  // namespace
