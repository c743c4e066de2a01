// End-to-end: "Convert to Mesh" turns the selected lathe into a quad mesh that the saved document holds.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "tests/app/kelpa_run_fixture.h"

namespace {

using QuadMeshHeadlessTest = KelpaRunFixture;

// How often a little-endian class id stands in the file's bytes.
long CountClassId(const std::string& bytes, uint32_t id) {
  const std::array<char, 4> pattern{static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                                    static_cast<char>(id >> 24)};
  long count = 0;
  for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();
       ++at)
    ++count;
  return count;
}

TEST_F(QuadMeshHeadlessTest, ConvertToMeshReplacesTheLatheByAQuadMesh) {
  constexpr uint32_t kLatheId = 0xED170001, kQMeshId = 0xED170008;
  const std::string lathe =
      "command !?ScratchCurve:Drawing:Prepare\n"
      "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
      "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:1.6,0,0\n"
      "command !?ScratchCurve:AddPoint:1.0,1,0\ncommand !?ScratchCurve:AddPoint:0,2,0\n"
      "command !Scene:Create:Lathe\n";
  struct Case {
    const char* convert;  // the events that convert, or none
    long lathes, meshes;
  } cases[] = {{"", 1, 0}, {"key down 75\nkey up 75\n", 0, 1}, {"menu 32976\n", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convert);
    const std::filesystem::path saved = folder_ / "saved.klp";
    std::filesystem::remove(saved);
    const Result result =
        Run("--headless --size 320x240 --events '" + Write("events.txt", lathe + c.convert + "menu 32847\nclose\n") +
            "' --answers '" + Write("answers.txt", "file " + saved.string() + "\nno\n") + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty()) << result.errors;
    EXPECT_EQ(CountClassId(bytes, kLatheId), c.lathes);
    EXPECT_EQ(CountClassId(bytes, kQMeshId), c.meshes);
  }
}

TEST_F(QuadMeshHeadlessTest, TheSelectedMeshShowsItsEdgesWhenEdgesAreOn) {
  const std::string events =
      "command !?ScratchCurve:Drawing:Prepare\n"
      "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
      "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:1.6,0,0\n"
      "command !?ScratchCurve:AddPoint:1.0,1,0\ncommand !?ScratchCurve:AddPoint:0,2,0\n"
      "command !Scene:Create:Lathe\nmenu 32976\n"
      "frame " +
      (folder_ / "plain.bmp").string() + "\nmenu 32989\nframe " + (folder_ / "edges.bmp").string() + "\nclose\n";
  const Result result = Run("--headless --size 320x240 --events '" + Write("events.txt", events) + "' --answers '" +
                            Write("answers.txt", "no\n") + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  auto read = [this](const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  const std::string plain = read("plain.bmp"), edges = read("edges.bmp");
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(plain != edges) << "the overlay draws the mesh's edges";
}

}  // namespace
