// End-to-end: mesh points scattered on a lathe's surface by command lines show in the program's frame, and
// points added one at a time mesh as the same points read back from the document and meshed at once.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tests/app/kelpa_run_fixture.h"

namespace {

using MeshPointsHeadlessTest = KelpaRunFixture;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(MeshPointsHeadlessTest, PointsAddedToASurfaceAreTriangulatedAndDrawn) {
  std::string events =
      "command !?ScratchCurve:Drawing:Prepare\n"
      "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
      "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:1.6,0,0\n"
      "command !?ScratchCurve:AddPoint:1.0,1,0\ncommand !?ScratchCurve:AddPoint:0.9,1.6,0\n"
      "command !?ScratchCurve:AddPoint:1.2,2,0\ncommand !?ScratchCurve:AddPoint:0,2,0\n"
      "command !Scene:Create:Lathe\n"
      "command !?SelectedObject:SetTMF:3,1\n"
      // A key press asks for a frame, so the frame written next shows the model as it stands.
      "key down 69\nkey up 69\n"
      "frame " +
      (folder_ / "without.bmp").string() + "\n";
  for (const char* uv : {"0.1,0.1", "0.9,0.1", "0.5,0.5", "0.1,0.9", "0.9,0.9", "0.3,0.6"})
    events += std::string("command !?SelectedObject:AddMeshPoint:") + uv + "\n";
  events += "key down 69\nkey up 69\nframe " + (folder_ / "with.bmp").string() + "\nclose\n";
  const Result result = Run("--headless --size 400x300 --events '" + Write("events.txt", events) + "' --answers '" +
                            Write("answers.txt", "no\n") + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  const std::string without = ReadBytes(folder_ / "without.bmp");
  const std::string with = ReadBytes(folder_ / "with.bmp");
  ASSERT_FALSE(without.empty());
  ASSERT_EQ(without.size(), with.size());
  EXPECT_TRUE(without != with) << "the points and their faces change what the views show";
}

// An exported OBJ's vertex lines in order, and its faces each started at its smallest corner, sorted.
struct ObjMesh {
  std::vector<std::string> vertices;
  std::vector<std::array<long, 3>> faces;
};

ObjMesh ReadObjMesh(const std::string& text) {
  ObjMesh mesh;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("v ")) mesh.vertices.push_back(line);
    if (!line.starts_with("f ")) continue;
    std::array<long, 3> face{};
    std::istringstream corners(line.substr(2));
    for (long& corner : face) {
      std::string item;
      corners >> item;
      corner = std::stol(item.substr(0, item.find('/')));
    }
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
    mesh.faces.push_back(face);
  }
  std::ranges::sort(mesh.faces);
  return mesh;
}

TEST_F(MeshPointsHeadlessTest, PointsAddedOneAtATimeMeshAsTheReopenedDocumentDoes) {
  struct Case {
    const char* name;
    bool folded;  // each point then has a mirror image too, and each face one wound the other way
  };
  for (const Case& c : {Case{"plain", false}, Case{"folded", true}}) {
    SCOPED_TRACE(c.name);
    // A 7 x 7 grid in a scrambled order: four of its points share a circle in every cell.
    std::string events = std::string(kLatheEvents) + "command !?SelectedObject:SetTMF:3,1\n";
    if (c.folded) events += "command !?SelectedObject:LocalMirror:1\n";
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j)
        events += "command !?SelectedObject:AddMeshPoint:" + std::to_string(0.1 + 0.13 * ((i * 5) % 7)) + "," +
                  std::to_string(0.1 + 0.13 * ((j * 3) % 7)) + "\n";
    events += "menu 33000\nmenu 32847\nclose\n";
    const std::string name = c.name;
    const std::string document = (folder_ / (name + ".klp")).string();
    const Result added =
        Run("--headless --size 320x240 --events '" + Write(name + "-added.txt", events) + "' --answers '" +
            Write(name + "-added-answers.txt",
                  "file " + (folder_ / (name + "-added.obj")).string() + "\nfile " + document + "\nno\n") +
            "'");
    ASSERT_EQ(added.status, 0) << added.errors;
    const Result reopened =
        Run("--headless --size 320x240 --events '" + Write(name + "-reopened.txt", "menu 33000\nclose\n") +
            "' --answers '" +
            Write(name + "-reopened-answers.txt", "file " + (folder_ / (name + "-reopened.obj")).string() + "\nno\n") +
            "' '" + document + "'");
    ASSERT_EQ(reopened.status, 0) << reopened.errors;
    const ObjMesh one = ReadObjMesh(ReadBytes(folder_ / (name + "-added.obj"))),
                  all = ReadObjMesh(ReadBytes(folder_ / (name + "-reopened.obj")));
    const size_t halves = c.folded ? 2 : 1;
    ASSERT_EQ(one.vertices.size(), 49 * halves);
    EXPECT_EQ(one.vertices, all.vertices);
    // The 36 cells of the grid, two faces each.
    EXPECT_EQ(one.faces.size(), 72 * halves);
    EXPECT_EQ(one.faces, all.faces);
  }
}

}  // namespace
