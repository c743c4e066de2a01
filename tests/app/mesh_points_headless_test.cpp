// End-to-end: mesh points scattered on a lathe's surface by command lines show in the program's frame.
#include <fstream>
#include <iterator>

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

}  // namespace
