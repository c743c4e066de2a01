// End-to-end: the quad mesh through the real program. "Convert to Mesh" replaces the selected lathe; the
// mesh commands, the warp brushes, picks and Meta-Merge act on the saved mesh, and undo takes them back.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "platform/files/disk_file.h"
#include "scene/documents/document_io.h"
#include "tests/app/kelpa_run_fixture.h"
#include "tests/app/quad_mesh_events.h"
#include "tests/support/program_fixture.h"

namespace {

struct Counts {
  int32_t vertices = -1, edges = -1, faces = -1;
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.vertices << "/" << c.edges << "/" << c.faces;
}

class QuadMeshHeadlessTest : public KelpaRunFixture {
 protected:
  // The quad meshes of the saved document, in list order.
  struct Saved {
    std::vector<QMeshTables> meshes;
    Counts CountsOf(size_t i) const {
      if (i >= meshes.size()) return {};
      return {meshes[i].VertexCount(), meshes[i].EdgeCount(), meshes[i].FaceCount()};
    }
  };

  // Runs the events and saves the document at the end; what the saved document holds.
  Saved RunAndSave(const std::string& events, const std::string& answers = "", const std::string& size = "320x240") {
    const std::filesystem::path saved = folder_ / "saved.klp";
    std::filesystem::remove(saved);
    last_ = Run("--headless --size " + size + " --events '" + Write("events.txt", events + "menu 32847\nclose\n") +
                "' --answers '" + Write("answers.txt", answers + "file " + saved.string() + "\nno\n") + "'");
    EXPECT_EQ(last_.status, 0) << last_.errors;
    Saved result;
    test_support::ModelWiring wiring;
    SceneItems& items = wiring.items;
    const ::Result<std::unique_ptr<DiskFile>> file = DiskFile::Open(saved, DiskFile::Mode::Read);
    if (!file) {
      ADD_FAILURE() << "nothing saved (" << file.reason() << "); " << last_.errors;
      return result;
    }
    const DocumentRead read = ReadDocument(items, *file.value());
    EXPECT_FALSE(read.Damaged()) << read.problems;
    for (int i = 0; i < items.GetObjectCount(); ++i)
      if (const auto* mesh = dynamic_cast<const QMesh*>(items.GetObject(i))) result.meshes.push_back(mesh->Tables());
    return result;
  }

  Result last_;
};

TEST_F(QuadMeshHeadlessTest, ConvertToMeshReplacesTheLatheByAQuadMesh) {
  constexpr uint32_t kLatheId = 0xED170001, kQMeshId = 0xED170008;
  const auto countClassId = [](const std::string& bytes, uint32_t id) {
    const std::array<char, 4> pattern{static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                                      static_cast<char>(id >> 24)};
    long count = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();
         ++at)
      ++count;
    return count;
  };
  const std::string lathe = BallLathe();
  struct Case {
    const char* convert;  // the events that convert, or none
    long lathes, meshes;
  } cases[] = {{"", 1, 0}, {"key down 75\nkey up 75\n", 0, 1}, {"menu 32976\n", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convert);
    RunAndSave(lathe + c.convert);
    std::ifstream in(folder_ / "saved.klp", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(countClassId(bytes, kLatheId), c.lathes);
    EXPECT_EQ(countClassId(bytes, kQMeshId), c.meshes);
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

TEST_F(QuadMeshHeadlessTest, SubdivideAndExtrudeGrowTheMeshAndUndoTakesThemBack) {
  const Saved converted = RunAndSave(BallMesh());
  ASSERT_EQ(converted.meshes.size(), 1u);
  const QMeshTables& t = converted.meshes[0];
  const int32_t quads =
      static_cast<int32_t>(std::ranges::count_if(t.Faces(), [](const QMeshFace& f) { return !f.IsTriangle(); }));
  const Counts subdivided{t.VertexCount() + t.EdgeCount() + quads, 2 * t.EdgeCount() + 3 * t.FaceCount() + quads,
                          4 * t.FaceCount()};
  const Saved finer = RunAndSave(BallMesh() + "menu 32975\n");
  EXPECT_EQ(finer.CountsOf(0), subdivided);
  // The title counts the rebuilt mesh's triangles, two a quad.
  int triangles = 0;
  for (const QMeshFace& f : finer.meshes[0].Faces()) triangles += f.IsTriangle() ? 1 : 2;
  EXPECT_NE(last_.errors.find("title:    Num Tris: " + std::to_string(triangles) + " ApplyKelpaMapping: "),
            std::string::npos)
      << last_.errors;
  EXPECT_EQ(RunAndSave(BallMesh() + "menu 32975\ncommand !Scene:Edit:Undo\n").CountsOf(0), converted.CountsOf(0));
  // The mirror of a ball stitched along its open border: twice the vertices.
  const Counts extruded = RunAndSave(BallMesh() + "menu 32974\n").CountsOf(0);
  EXPECT_EQ(extruded.vertices, 2 * t.VertexCount());
  EXPECT_GE(extruded.faces, 2 * t.FaceCount());
}

TEST_F(QuadMeshHeadlessTest, PickedEdgeLoopIsExtrudedByKeys) {
  const Counts converted = RunAndSave(BallMesh()).CountsOf(0);
  // U extrudes the one picked edge: two vertices and three edges more, and a face unless it is interior.
  const Counts one = RunAndSave(BallMesh() + kPickFrontEdge + "key down 85\nkey up 85\n").CountsOf(0);
  EXPECT_EQ(one.vertices, converted.vertices + 2);
  // The loop (/ on the keypad) takes in more edges, all extruded together.
  const Counts loop =
      RunAndSave(BallMesh() + kPickFrontEdge + "key down 111\nkey up 111\nkey down 85\nkey up 85\n").CountsOf(0);
  EXPECT_GT(loop.vertices, one.vertices + 4);
  EXPECT_EQ(loop.faces, converted.faces) << "interior edges are copied without faces";
}

// No tool picks a quad mesh's points or edges: the Select tool picks the mesh, and a click on it while it is
// selected lets go of it. Script lines pick an edge; with it the mesh stays selected under a Select click, and
// Delete removes the edge with the faces on it, or after * (edges to points) its two ends with theirs.
TEST_F(QuadMeshHeadlessTest, ScriptLinesPickEdgesAndPointsAndTheSelectToolPicksTheMesh) {
  Write("cube.obj",
        "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
  const std::string import = "command !GUIManager:HidePanels:1\nmenu 32973\nkey down 69\nkey up 69\n";
  // At 640 x 480 without panels the Front view is the bottom left one, its centre (160, 360), 59 pixels a unit:
  // the cube's corner (1, 1) is here.
  const std::string clickCorner = "mouse move 219 301\nmouse down left 219 301\nmouse up left 219 301\nstate 32911\n";
  // The edge from (1, -1, 1) to (1, 1, 1), looked at from in front.
  const std::string pickEdge =
      "command !?SelectedObject:SetRayOrigin:0,0,10\ncommand !?SelectedObject:SetFirstEdge:1,0,1\n";
  const std::string deleteKey = "key down 46\nkey up 46\n", edgesToPoints = "key down 106\nkey up 106\n";
  const std::string selected = "state 32911: enabled", none = "state 32911: disabled";
  struct Case {
    const char* what;
    std::string events;
    std::vector<std::string> states;
    Counts counts;
  } cases[] = {
      {"click, click", clickCorner + clickCorner + deleteKey, {selected, none}, {8, 12, 6}},
      {"edge, click, Delete", clickCorner + pickEdge + clickCorner + deleteKey, {selected, selected}, {8, 11, 4}},
      {"edge, *, Delete", clickCorner + pickEdge + edgesToPoints + deleteKey, {selected}, {6, 7, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Saved saved = RunAndSave(import + c.events, "file " + (folder_ / "cube.obj").string() + "\n", "640x480");
    EXPECT_EQ(saved.CountsOf(0), c.counts);
    size_t at = 0;
    for (const std::string& state : c.states) {
      at = last_.errors.find(state, at);
      ASSERT_NE(at, std::string::npos) << state << " in order in\n" << last_.errors;
      ++at;
    }
    EXPECT_EQ(last_.errors.find("Delete Selected Model?"), std::string::npos) << "Delete asks nothing";
  }
}

TEST_F(QuadMeshHeadlessTest, WarpStrokeMovesOnlyVerticesNearItsDabs) {
  const Saved before = RunAndSave(BallMesh());
  const std::string stroke =
      "command !Scene:WarpStart:0,0,0\ncommand !Scene:WarpSize:0.5,0,0\ncommand !Scene:Warp:SizeStop\n"
      "command !?SelectedObject:SetRayOrigin:0,0,-10\n"
      "command !?SelectedObject:WarpAdd:-0.6,0,0\ncommand !?SelectedObject:WarpAdd:0,0,0\n"
      "command !?SelectedObject:WarpAdd:0.6,0,0\n";
  const Saved after = RunAndSave(BallMesh() + stroke);
  ASSERT_EQ(after.CountsOf(0), before.CountsOf(0));
  int moved = 0;
  for (int32_t i = 0; i < before.meshes[0].VertexCount(); ++i) {
    const Vec3 was = before.meshes[0].Vertices()[static_cast<size_t>(i)].position;
    const Vec3 now = after.meshes[0].Vertices()[static_cast<size_t>(i)].position;
    if (now == was) continue;
    ++moved;
    // Dabs lie on the ball's front between x = -0.6 and 0.6; nothing beyond the warp size of that moves.
    EXPECT_LT(std::fabs(was.y), 0.51f) << i;
    EXPECT_LT(was.z, 0) << i;
    EXPECT_LT(now.z, was.z) << "pushed towards the viewer";
  }
  EXPECT_GT(moved, 0);
}

TEST_F(QuadMeshHeadlessTest, MetaMergeAsksForDivisionsAndRefusesTooManyOrCancelled) {
  const std::string group = BallMesh() +
                            "command !Scene:Create:QMesh\ncommand !Scene:SelectItem:1\ncommand !Scene:SetParent:2\n"
                            "command !Scene:SelectItem:2\n";
  EXPECT_EQ(RunAndSave(group + "menu 33003\n", "cancel\n").CountsOf(1), (Counts{0, 0, 0}));
  EXPECT_NE(last_.errors.find("dialog: Meta-Merge: Target # Faces (1-120,000)=20000; OR; # Divisions        (1 - 8)=4"),
            std::string::npos)
      << last_.errors;
  const Saved merged = RunAndSave(group + "menu 33003\nmenu 33003\n", "text 20000,1\ntext 20000,12\n");
  EXPECT_EQ(merged.CountsOf(1), (Counts{26, 48, 24}));
  EXPECT_NE(last_.errors.find("Gather  ... "), std::string::npos);
  EXPECT_NE(last_.errors.find("dialog: Meta-Merge takes at most 9 divisions"), std::string::npos) << last_.errors;
  EXPECT_EQ(merged.CountsOf(0), RunAndSave(BallMesh()).CountsOf(0)) << "the source stays";
}

// Only the divisions shape the merged mesh: any target face count the box takes gives the same mesh. A number
// outside a box's range is refused and the dialog asks again.
TEST_F(QuadMeshHeadlessTest, MetaMergeTakesOnlyTheDivisionsAndItsBoxesRefuseNumbersOutsideTheirRanges) {
  const std::string group = BallMesh() +
                            "command !Scene:Create:QMesh\ncommand !Scene:SelectItem:1\ncommand !Scene:SetParent:2\n"
                            "command !Scene:SelectItem:2\nmenu 33003\n";
  const Counts merged = RunAndSave(group, "text 20000,2\n").CountsOf(1);
  EXPECT_GT(merged.faces, 0);
  for (const char* target : {"6", "500", "124000"}) {
    EXPECT_EQ(RunAndSave(group, "text " + std::string(target) + ",2\n").CountsOf(1), merged) << target;
  }
  EXPECT_EQ(RunAndSave(group, "text 5,2\ntext 6,13\ntext 6,0\ntext 6,2\n").CountsOf(1), merged);
  const size_t faces = last_.errors.find("dialog: Please enter an integer between 6 and 124000.\n");
  const size_t divisions = last_.errors.find("dialog: Please enter an integer between 1 and 12.\n", faces);
  EXPECT_NE(divisions, std::string::npos) << last_.errors;
  EXPECT_NE(last_.errors.find("dialog: Please enter an integer between 1 and 12.\n", divisions + 1), std::string::npos)
      << last_.errors;
}

TEST_F(QuadMeshHeadlessTest, ImportedFacesThatNameAVertexTwiceSubdivideSaveAndReopenWhole) {
  struct Case {
    const char* face;  // beside "f 2 5 6 3"
    int32_t faces;     // after one subdivision
  };
  const Case cases[] = {{"f 1 1 2 3", 8}, {"f 1 2 2 3", 8}, {"f 1 2 3 1", 8}, {"f 1 2 1", 4}};
  // Each file imported, selected and subdivided in one run.
  std::string events, answers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "twice" + std::to_string(i) + ".obj";
    Write(name,
          std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n") + cases[i].face + "\nf 2 5 6 3\n");
    events += "menu 32973\ncommand !Scene:SelectItem:" + std::to_string(i + 1) + "\nmenu 32975\n";
    answers += "file " + (folder_ / name).string() + "\n";
  }
  const Saved saved = RunAndSave(events, answers);
  ASSERT_EQ(saved.meshes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(saved.meshes[i].FaceCount(), cases[i].faces) << cases[i].face;
    const Status sound = CheckInvariants(saved.meshes[i]);
    EXPECT_TRUE(sound.ok()) << cases[i].face << ": " << sound.reason();
  }
  // The program opens what it saved whole.
  const Result reopened =
      Run("--headless --size 320x240 --events '" + Write("reopen.txt", "close\n") + "' --answers '" +
          Write("reopen_answers.txt", "no\n") + "' '" + (folder_ / "saved.klp").string() + "'");
  EXPECT_EQ(reopened.status, 0) << reopened.errors;
  EXPECT_EQ(reopened.errors.find("damaged"), std::string::npos) << reopened.errors;
}

TEST_F(QuadMeshHeadlessTest, SubdivisionKeepsEachSideOfATextureSeamItsOwnCoordinates) {
  // Two squares side by side, mapped to u 0..0.4 and 0.6..1: their shared edge is a seam.
  Write("seam.obj",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
        "vt 0 0\nvt 0.4 0\nvt 0.4 1\nvt 0 1\nvt 0.6 0\nvt 1 0\nvt 1 1\nvt 0.6 1\n"
        "f 1/1 2/2 3/3 4/4\nf 2/5 5/6 6/7 3/8\n");
  const Saved saved = RunAndSave("menu 32973\ncommand !Scene:SelectItem:1\nmenu 32975\n",
                                 "file " + (folder_ / "seam.obj").string() + "\n");
  ASSERT_EQ(saved.CountsOf(0).faces, 8);
  const QMeshTables& t = saved.meshes[0];
  for (const QMeshFace& f : t.Faces()) {
    float x = 0;
    for (int32_t v : f.vertex) x += t.Vertices()[static_cast<size_t>(v)].position.x / 4;
    // Every face keeps to the part of the map of the square it was cut from.
    for (int32_t c : f.corner) {
      const float u = t.Corners()[static_cast<size_t>(c)].u;
      if (x < 1)
        EXPECT_LE(u, 0.4f) << "left face at x " << x;
      else
        EXPECT_GE(u, 0.6f) << "right face at x " << x;
    }
  }
}

TEST_F(QuadMeshHeadlessTest, ConvertToMeshKeepsTheMirroredHalfOfASymmetricalLathe) {
  struct Case {
    const char* events;  // after the lathe is made
    int objects;         // exported
  } cases[] = {
      {"key down 75\nkey up 75\n", 1},
      {"key down 76\nkey up 76\n", 2},
      {"key down 76\nkey up 76\nkey down 75\nkey up 75\n", 2},
  };
  const std::string lathe = BallLathe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    const Saved saved =
        RunAndSave(lathe + c.events + "menu 33000\n", "file " + (folder_ / "exported.obj").string() + "\n");
    std::ifstream in(folder_ / "exported.obj");
    int objects = 0;
    for (std::string line; std::getline(in, line);) objects += line.starts_with("o ");
    EXPECT_EQ(objects, c.objects);
  }
}

TEST_F(QuadMeshHeadlessTest, RepeatingAddQFaceAddsNoSecondFace) {
  // Four points in a chain make the edges 0-1, 1-2 and 2-3; the face joins the first and the last with 0-3.
  std::string build = "command !Scene:Create:QMesh\ncommand !?SelectedObject:SetRayOrigin:0,0,-10\n";
  for (const char* point : {"0,0,0", "1,0,0", "1,1,0", "0,1,0"})
    build += std::string("command !?SelectedObject:QPoint:") + point + "\ncommand !?SelectedObject:AddQ:Point\n";
  const std::string pick = "command !?SelectedObject:SetFirstEdge:0.5,0,0\ncommand !?SelectedObject:QFace:0.5,1,0\n";
  const std::string face = "command !?SelectedObject:AddQ:Face\n";
  struct Case {
    const char* what;
    std::string events;
  } cases[] = {{"once", pick + face}, {"twice", pick + face + face}, {"picked again", pick + face + pick + face}};
  for (const Case& c : cases) EXPECT_EQ(RunAndSave(build + c.events).CountsOf(0), (Counts{4, 4, 1})) << c.what;
}

TEST_F(QuadMeshHeadlessTest, MirrorExtrusionPastTheSizeLimitIsRefused) {
  // A 1024 by 1024 grid of quads: its mirror stitched on has 4202496 edges, the next one would have twice.
  {
    std::ofstream obj(folder_ / "grid.obj");
    constexpr int kSide = 1024;
    for (int r = 0; r <= kSide; ++r)
      for (int c = 0; c <= kSide; ++c) obj << "v " << c << " 0 " << r << "\n";
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        const int a = r * (kSide + 1) + c + 1;
        obj << "f " << a << " " << a + kSide + 1 << " " << a + kSide + 2 << " " << a + 1 << "\n";
      }
  }
  // The grid's layer is hidden, so no frame draws its millions of triangles.
  const std::string events =
      "command !Scene:HideLayer:0\nmenu 32973\ncommand !Scene:SelectItem:1\nmenu 32974\nmenu 32974\nclose\n";
  const Result result = Run("--headless --size 64x48 --events '" + Write("events.txt", events) + "' --answers '" +
                            Write("answers.txt", "file " + (folder_ / "grid.obj").string() + "\nno\n") + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  const size_t refused = result.errors.find(
      "dialog: Extruding would give this mesh 8404992 edges, more than the 8000000 a quad mesh may have.\\n"
      "The mesh is unchanged.\n");
  ASSERT_NE(refused, std::string::npos) << result.errors;
  // The first extrusion doubled the grid's triangles and stitched its border; after the refusal the mesh
  // is rebuilt no more.
  const size_t doubled = result.errors.find("title:    Num Tris: 4202496 ");
  EXPECT_LT(doubled, refused) << result.errors;
  EXPECT_EQ(result.errors.find("title:    Num Tris:", refused), std::string::npos) << result.errors;
}

}  // namespace
