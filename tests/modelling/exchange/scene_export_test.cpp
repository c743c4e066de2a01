// Choosing the export format by extension, and writing export files without losing what was there.
#include "modelling/exchange/scene_export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "modelling/exchange/export_file.h"
#include "modelling/exchange/export_parts.h"
#include "tests/modelling/exchange/exchange_scenes.h"

namespace {

TEST(ExportFormat, IsChosenByTheExtensionInAnyCase) {
  // Only the text after the last dot of the final path component picks a format, in either case.
  // So "dir.obj/i" has none, and neither "j.objx" nor the unlisted "g.stl" matches one of the
  // three formats.
  const std::pair<const char*, std::optional<ExportFormat>> cases[] = {
      {"a.obj", ExportFormat::Obj},     {"b.OBJ", ExportFormat::Obj}, {"c.3ds", ExportFormat::ThreeDs},
      {"d.3DS", ExportFormat::ThreeDs}, {"e.x", ExportFormat::X},     {"f.X", ExportFormat::X},
      {"g.stl", std::nullopt},          {"h", std::nullopt},          {"dir.obj/i", std::nullopt},
      {"j.objx", std::nullopt},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(ExportFormatOf(path), format) << path;
}

class ExportFile : public exchange_test::ExchangeScene {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files. TearDown removes the whole folder, so every test starts with it empty.
    folder_ = std::filesystem::temp_directory_path() / ("kelpa_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file's raw bytes. If the file cannot be opened, the stream buffer is at its end at
    // once and the result is an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path folder_;
};

TEST_F(ExportFile, EachFormatIsWrittenToItsFile) {
  AddMesh(exchange_test::kUnitQuad, "Quad");
  // Each row pairs a file name with the bytes its format's output must begin with. The OBJ text
  // opens with the name that AddMesh gave the mesh.
  for (const auto& [name, format, start] : {std::tuple{"s.obj", ExportFormat::Obj, std::string("o Quad\n")},
                                            std::tuple{"s.3ds", ExportFormat::ThreeDs, std::string("MM")},
                                            std::tuple{"s.x", ExportFormat::X, std::string("xof 0303bin 0032")}}) {
    const Status written = ExportScene(scene, folder_ / name, format);
    ASSERT_TRUE(written.ok()) << written.reason();
    EXPECT_TRUE(Read(folder_ / name).starts_with(start)) << name;
  }
  // No file named with the ".exporting" suffix may remain beside the output after the exports
  // succeed.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "s.obj.exporting"));
}

TEST_F(ExportFile, WithoutATriangleToWriteNothingIsWrittenAndWhatWasThereStays) {
  // Each row adds to the scene of the rows before it; the X export takes the visible objects only.
  struct Case {
    const char* added;
    const char* objText;  // none: nothing is added
    bool hidden;
    bool objAnd3ds, x;  // whether a file is written
  } cases[] = {
      {"nothing", nullptr, false, false, false},
      {"points without faces", "v 0 0 0\nv 1 0 0\nv 1 1 0\n", false, false, false},
      {"a hidden quad", exchange_test::kUnitQuad, true, true, false},
      {"a visible quad", exchange_test::kUnitQuad, false, true, true},
  };
  // AddMesh adds to the one scene, so each row exports everything added so far. The row number
  // goes into the file names so that no row reuses an earlier row's files.
  int row = 0;
  for (const Case& c : cases) {
    // The hidden quad is expected to be written by OBJ and 3DS but not by X. Only after the
    // visible quad do all three formats write.
    if (c.objText) AddMesh(c.objText, "Mesh").SetFlag(item_flags::kExcluded, c.hidden);
    for (const auto& [extension, format, written] :
         {std::tuple{".obj", ExportFormat::Obj, c.objAnd3ds}, std::tuple{".3ds", ExportFormat::ThreeDs, c.objAnd3ds},
          std::tuple{".x", ExportFormat::X, c.x}}) {
      SCOPED_TRACE(std::string(c.added) + ", " + extension);
      // kept already holds "before", so a refused export can be seen to leave it alone. fresh does
      // not exist yet, so a refused export must not create it.
      const std::filesystem::path kept = folder_ / (std::to_string(row) + extension);
      const std::filesystem::path fresh = folder_ / (std::to_string(row) + "fresh" + extension);
      std::ofstream(kept) << "before";
      const Status over = ExportScene(scene, kept, format), beside = ExportScene(scene, fresh, format);
      EXPECT_EQ(over.ok(), written) << over.reason();
      EXPECT_EQ(std::filesystem::exists(fresh), written);
      // For a written export only success and the file's existence are checked; the refusal cases
      // also check the reason and the old content.
      if (written) continue;
      EXPECT_EQ(over.reason(), kNothingToExport);
      EXPECT_EQ(beside.reason(), kNothingToExport);
      EXPECT_EQ(Read(kept), "before");
    }
    ++row;
  }
}

TEST_F(ExportFile, AFileThatCannotBeMadeOrReplacedIsReportedAndWhatWasThereStays) {
  // The "missing" folder is never made, so the write fails and reports the system text for ENOENT.
  const Status noFolder = WriteExportFile(folder_ / "missing" / "a.obj", "o A\n");
  ASSERT_FALSE(noFolder.ok());
  // The reason is the system's; the caller names the file.
  EXPECT_EQ(noFolder.reason(), std::strerror(ENOENT));
  // A folder in the way of the file cannot be replaced by it.
  std::filesystem::create_directories(folder_ / "taken.obj" / "inside");
  // taken.obj is a folder with a child folder inside it. Writing a file there must fail with
  // EISDIR and leave both folders in place.
  const Status taken = WriteExportFile(folder_ / "taken.obj", "o A\n");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.reason(), std::strerror(EISDIR));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "taken.obj" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "taken.obj.exporting"));
  std::ofstream(folder_ / "kept.obj") << "before";
  // "after" is one byte shorter than "before". Reading back exactly "after", rather than "aftere",
  // shows the old bytes were replaced rather than overwritten in place.
  ASSERT_TRUE(WriteExportFile(folder_ / "kept.obj", "after").ok());
  EXPECT_EQ(Read(folder_ / "kept.obj"), "after");
}

}  // namespace
