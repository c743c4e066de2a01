// The folders are floors: a source file includes only its own floor and the floors below it, no two
// folders include each other in a circle, and the README's layout table names every source folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Top to bottom. The thumbnail library stands beside the program and may use the platform only.
struct Floor {
  // folder is a top-level folder under the source root, and level orders the floors with higher
  // levels above.
  const char* folder;
  int level;
};
constexpr Floor kFloors[] = {
    {"app", 8},  {"scene", 7}, {"gui", 6},       {"render", 5},   {"modelling", 4},
    {"draw", 3}, {"core", 2},  {"thumbnail", 1}, {"platform", 0},
};

// The floor is chosen by the text before the first slash, or by the whole path when there is none.
// An include outside every floor gives nothing.
std::optional<Floor> FloorOf(const std::string& path) {
  const std::string top = path.substr(0, path.find('/'));
  for (const Floor& floor : kFloors)
    if (top == floor.folder) return floor;
  return std::nullopt;
}

// A floor may include itself and any floor with a lower level; the thumbnail library only the platform.
bool MayInclude(const Floor& from, const Floor& to) {
  // The thumbnail library, level 1, may reach only the platform and itself.
  if (std::string(from.folder) == "thumbnail") return to.level == 0 || to.level == 1;
  // Checked before the level rule, so every floor but app is refused the thumbnail library, even
  // though its level is lower.
  if (std::string(to.folder) == "thumbnail") return std::string(from.folder) == "app";
  // Same or lower level is allowed: core at 2 may include platform at 0, but not modelling at 4.
  return to.level <= from.level;
}

struct Violation {
  std::string file;
  int line;
  std::string include;
};

std::vector<Violation> UpwardIncludes(const fs::path& root) {
  std::vector<Violation> found;
  // Only quoted includes match; angle-bracket includes are never checked.
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const Floor& floor : kFloors) {
    const fs::path folder = root / floor.folder;
    // A floor missing from the tree is skipped, which lets the tests below build small trees with
    // only some floors.
    if (!fs::exists(folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      // Line numbers start at 1 for the report.
      for (int number = 1; std::getline(in, text); ++number) {
        std::smatch match;
        if (!std::regex_search(text, match, includeLine)) continue;
        // Includes whose first folder is no floor are left alone.
        const std::optional<Floor> target = FloorOf(match[1].str());
        if (target && !MayInclude(floor, *target)) found.push_back({file, number, match[1].str()});
      }
    }
  }
  return found;
}

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp";
}

// Every folder under the floors that holds source files, as "modelling/qmesh".
std::set<std::string> SourceFolders(const fs::path& root) {
  // Only folders holding a .h or .cpp directly are listed. A folder with only subfolders, like
  // modelling in the table test, is not.
  std::set<std::string> folders;
  for (const Floor& floor : kFloors) {
    if (!fs::exists(root / floor.folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / floor.folder))
      if (entry.is_regular_file() && IsSource(entry.path()))
        folders.insert(fs::relative(entry.path().parent_path(), root).generic_string());
  }
  return folders;
}

// The folders the README's layout table names, top to bottom, without their closing slash.
std::vector<std::string> TableFolders(const fs::path& readme) {
  std::vector<std::string> folders;
  std::ifstream in(readme);
  // A row counts only when it starts with a backticked folder ending in a slash, so the table's
  // header and divider rows are skipped.
  const std::regex row(R"(^\| `([^`]+)/` \|)");
  for (std::string text; std::getline(in, text);) {
    std::smatch match;
    if (std::regex_search(text, match, row)) folders.push_back(match[1].str());
  }
  return folders;
}

// What is wrong between the source folders and the table: a folder the table misses, a row naming no folder,
// or floors listed in another order than the floors hold.
std::vector<std::string> TableProblems(const fs::path& root) {
  std::vector<std::string> problems;
  const std::vector<std::string> table = TableFolders(root / "README.md");
  const std::set<std::string> named(table.begin(), table.end());
  // The set gives source folders in sorted order, so missing-folder problems come out sorted and
  // before any row problems.
  for (const std::string& folder : SourceFolders(root))
    if (!named.contains(folder)) problems.push_back(folder + " is missing from the layout table");
  for (const std::string& folder : table)
    if (!fs::is_directory(root / folder)) problems.push_back(folder + " is in the layout table but not on disk");
  std::vector<std::string> floorsInTable;
  for (const std::string& folder : table)
    if (FloorOf(folder) && folder.find('/') == std::string::npos) floorsInTable.push_back(folder);
  std::vector<std::string> floors;
  for (const Floor& floor : kFloors)
    if (named.contains(floor.folder)) floors.emplace_back(floor.folder);
  // For example, rows modelling then core match, because kFloors puts modelling, at 4, before
  // core.
  if (floorsInTable != floors) problems.push_back("the layout table lists the floors in another order");
  return problems;
}

// The include edges between source folders, each with the first line that makes it.
using FolderEdges = std::map<std::string, std::map<std::string, std::string>>;

FolderEdges IncludesBetweenFolders(const fs::path& root) {
  FolderEdges edges;
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  // Edges go only to folders that hold sources, so includes of any other path make none.
  const std::set<std::string> folders = SourceFolders(root);
  for (const Floor& floor : kFloors) {
    if (!fs::exists(root / floor.folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / floor.folder)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const std::string from = fs::path(file).parent_path().generic_string();
      std::ifstream in(entry.path());
      std::string text;
      for (int number = 1; std::getline(in, text); ++number) {
        std::smatch match;
        if (!std::regex_search(text, match, includeLine)) continue;
        const std::string to = fs::path(match[1].str()).parent_path().generic_string();
        // An include within the same folder is no edge.
        if (to == from || !folders.contains(to)) continue;
        // try_emplace keeps the line first found for each pair; later includes between the same
        // folders leave it unchanged.
        edges[from].try_emplace(to, file + ":" + std::to_string(number) + " includes \"" + match[1].str() + "\"");
      }
    }
  }
  return edges;
}

// Each circle once, as the lines that close it: a depth-first walk reports the edge back to a folder still
// on its path, with the edges along the path from there.
std::vector<std::string> FolderCircles(const FolderEdges& edges) {
  std::vector<std::string> circles;
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::vector<std::string> path;
  // The lambda takes itself as an argument so it can recurse. A folder not yet in state reads as
  // 0, unvisited.
  const auto walk = [&](const auto& self, const std::string& folder) -> void {
    state[folder] = 1;
    path.push_back(folder);
    if (const auto out = edges.find(folder); out != edges.end()) {
      for (const auto& [to, line] : out->second) {
        // An edge back to a folder on the current path closes a circle, while an edge to a
        // finished folder, state 2, adds nothing.
        if (state[to] == 1) {
          std::ostringstream circle;
          const auto start = std::find(path.begin(), path.end(), to);
          // The circle is the edges from that folder along the path to the current one, then the
          // closing edge. For a to b to a, it is a's line, then b's.
          for (auto at = start; at + 1 != path.end(); ++at) circle << edges.at(*at).at(*(at + 1)) << "; ";
          circle << line;
          circles.push_back(circle.str());
        } else if (state[to] == 0) {
          self(self, to);
        }
      }
    }
    path.pop_back();
    // Marked done on the way out, so later walks do not enter it again.
    state[folder] = 2;
  };
  // Every folder with outgoing edges starts a walk if no earlier walk reached it. The map's order
  // makes the alphabetically first folder start.
  for (const auto& [folder, out] : edges)
    if (state[folder] == 0) walk(walk, folder);
  return circles;
}

fs::path TemporaryTree() {
  // The process id keeps concurrent runs apart, and any old tree is removed so leftovers from an
  // earlier run don't count.
  const fs::path root = fs::temp_directory_path() / ("kelpa_floors_" + std::to_string(::getpid()));
  fs::remove_all(root);
  return root;
}

TEST(Floors, NoSourceIncludesAHigherFloor) {
  // KELPA_SOURCE_DIR comes from the build. The check on core stops a wrong root from passing with
  // nothing found.
  const fs::path root = KELPA_SOURCE_DIR;
  ASSERT_TRUE(fs::exists(root / "core")) << "no sources at " << root;
  const std::vector<Violation> found = UpwardIncludes(root);
  // Each violation is reported on its own, with file, line and include.
  for (const Violation& v : found) ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include << "\"";
  EXPECT_TRUE(found.empty());
}

TEST(Floors, NoTwoFoldersIncludeEachOtherInACircle) {
  for (const std::string& circle : FolderCircles(IncludesBetweenFolders(KELPA_SOURCE_DIR)))
    ADD_FAILURE() << "circle: " << circle;
}

TEST(Floors, TheLayoutTableNamesEverySourceFolderAndTheFloorsInOrder) {
  for (const std::string& problem : TableProblems(KELPA_SOURCE_DIR)) ADD_FAILURE() << problem;
}

TEST(Floors, TheCheckSeesAnUpwardInclude) {
  const fs::path root = TemporaryTree();
  fs::create_directories(root / "core");
  fs::create_directories(root / "modelling");
  std::ofstream(root / "core" / "low.h") << "#include \"modelling/high.h\"\n#include \"platform/math/vector.h\"\n";
  std::ofstream(root / "modelling" / "high.h") << "#include \"core/low.h\"\n";
  const std::vector<Violation> found = UpwardIncludes(root);
  // Removed before the assertions, which may return early, so the tree does not stay behind.
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].file, "core/low.h");
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].include, "modelling/high.h");
}

TEST(Floors, TheCheckSeesACircleBetweenSubfolders) {
  const fs::path root = TemporaryTree();
  fs::create_directories(root / "modelling" / "a");
  fs::create_directories(root / "modelling" / "b");
  std::ofstream(root / "modelling" / "a" / "x.h") << "#include \"modelling/b/y.h\"\n";
  std::ofstream(root / "modelling" / "b" / "y.h") << "#include <vector>\n\n#include \"modelling/a/x.h\"\n";
  const std::vector<std::string> circles = FolderCircles(IncludesBetweenFolders(root));
  fs::remove_all(root);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0],
            "modelling/a/x.h:1 includes \"modelling/b/y.h\"; modelling/b/y.h:3 includes \"modelling/a/x.h\"");
}

TEST(Floors, TheCheckSeesAFolderMissingFromTheTableAndARowWithoutAFolder) {
  const fs::path root = TemporaryTree();
  fs::create_directories(root / "core");
  fs::create_directories(root / "modelling" / "curves");
  std::ofstream(root / "core" / "a.h") << "";
  std::ofstream(root / "modelling" / "curves" / "b.h") << "";
  // The table names modelling, which has no sources of its own, and modelling/gone, which is not
  // on disk, while modelling/curves has a source but no row. core comes after modelling, as in
  // kFloors.
  std::ofstream(root / "README.md") << "| folder | what |\n| --- | --- |\n| `modelling/` | items |\n"
                                    << "| `modelling/gone/` | nothing |\n| `core/` | core |\n";
  const std::vector<std::string> problems = TableProblems(root);
  fs::remove_all(root);
  // The missing folder is reported before the absent row, and no order problem arises.
  EXPECT_EQ(problems, (std::vector<std::string>{"modelling/curves is missing from the layout table",
                                                "modelling/gone is in the layout table but not on disk"}));
}

}  // namespace
