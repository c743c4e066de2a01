// Meta-Merge: the voxel surface of the octree's cells, enclosed cells filled, the dialog, and the merges
// that are refused or cancelled.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "modelling/qmesh/mesh_tree.h"
#include "modelling/qmesh/meta_merge_dialog.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/host/headless/headless_dialogs.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using platform::headless::Answer;
using qmesh_test::ClosedAndOriented;
using qmesh_test::Counts;
using qmesh_test::CountsOf;
using qmesh_test::Sound;

// The target's surface from these triangles at this depth.
QMeshTables Voxels(std::initializer_list<std::array<Vec3, 3>> triangles, int divisions) {
  MeshTree tree(divisions);
  const uint32_t shading = tree.AddShadingVertex({});
  for (const auto& [a, b, c] : triangles) tree.AddTriangle(a, b, c, {shading, shading, shading}, false);
  EXPECT_TRUE(tree.AllocateGrid());
  tree.Build();
  QMeshTables target;
  tree.Voxelise(target);
  return target;
}

TEST(MeshTree, CellsBecomeOneWeldedClosedSurface) {
  struct Case {
    const char* name;
    std::initializer_list<std::array<Vec3, 3>> triangles;
    int divisions;
    Counts counts;
  };
  const Vec3 o{0, 0, 0};
  const Case cases[] = {
      {"one cell", {{o, Vec3{1, 0, 0}, Vec3{0, 1, 0}}}, 0, {8, 12, 6}},
      {"nothing", {}, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QMeshTables t = Voxels(c.triangles, c.divisions);
    EXPECT_EQ(CountsOf(t), c.counts);
    EXPECT_TRUE(Sound(t));
    EXPECT_TRUE(ClosedAndOriented(t));
  }
  // Centred on its box, a triangle reaches both halves along its longest axis: two cells at least.
  const QMeshTables t = Voxels({{o, Vec3{1, 0, 0}, Vec3{0, 0.01f, 0}}}, 1);
  EXPECT_GE(t.FaceCount(), 10);
  EXPECT_TRUE(ClosedAndOriented(t));
}

TEST(MeshTree, AClosedSourceFillsSolidWithoutAnInnerShell) {
  // The twelve triangles of a cube: only the cells along its faces hold triangles.
  QMeshTables cube = qmesh_test::Cube();
  MeshTree tree(3);
  const uint32_t shading = tree.AddShadingVertex({});
  for (const QMeshFace& f : cube.Faces()) {
    const auto p = [&](int k) { return cube.Vertices()[static_cast<size_t>(f.vertex[k])].position; };
    tree.AddTriangle(p(0), p(1), p(2), {shading, shading, shading}, false);
    tree.AddTriangle(p(0), p(2), p(3), {shading, shading, shading}, false);
  }
  ASSERT_TRUE(tree.AllocateGrid());
  tree.Build();
  QMeshTables target;
  tree.Voxelise(target);
  // The outside of an 8 x 8 x 8 block, and nothing inside it.
  EXPECT_EQ(CountsOf(target), (Counts{9 * 9 * 9 - 7 * 7 * 7, 2 * 384, 384}));
  EXPECT_TRUE(ClosedAndOriented(target));
}

class MetaMerge : public qmesh_test::WithScene {
 protected:
  // A selected quad mesh with a unit cube (a quad mesh) under it in the group tree.
  void SetUp() override {
    auto made = std::make_unique<QMesh>();
    target = made.get();
    target->Tables() = qmesh_test::LoneQuad(5);
    scene.AddObject(std::move(made));
    auto cube = std::make_unique<QMesh>();
    cube->Tables() = qmesh_test::Cube(0.5f);
    cube->Rebuild();
    cube->SetParentNumber(target->GetItemNumber());
    scene.AddObject(std::move(cube));
    scene.RebuildGroupTree();
    scene.SetSelected(target);
  }
  // Answers for the dialog host the verbs use; what it showed goes to `shown`.
  void Answers(std::vector<Answer> answers) {
    dialogs = std::make_unique<platform::headless::HeadlessDialogs>(
        std::move(answers), shown, [](const std::string& reason) { throw std::runtime_error(reason); });
    scope.emplace(dialogs.get());
  }

  QMesh* target = nullptr;
  std::ostringstream shown;
  std::unique_ptr<platform::headless::HeadlessDialogs> dialogs;
  std::optional<DialogHostScope> scope;
};

TEST_F(MetaMerge, UnitCubeAtOneDivisionGivesTheTwiceSplitBox) {
  std::ostringstream log;
  ASSERT_TRUE(target->MetaMergeChildren(1, log).ok());
  EXPECT_EQ(CountsOf(target->Tables()), (Counts{26, 48, 24}));
  EXPECT_TRUE(Sound(target->Tables()));
  EXPECT_TRUE(ClosedAndOriented(target->Tables()));
  for (const char* phase :
       {"Gather  ... ", "Append  ... ", "Finalize  ... ", "MeshTree  ... ", "Rebuild  ... ", "Total  ... "})
    EXPECT_NE(log.str().find(phase), std::string::npos) << phase;
  // The box encloses the cube (with the triangles' margins) and one corner per vertex in chart 0.
  EXPECT_EQ(target->Tables().CornerCount(), 26);
  EXPECT_NEAR(target->Tables().Vertices()[0].position.x, -0.501f, 1e-5f);
}

TEST_F(MetaMerge, WithoutOtherSurfacesTheTargetEndsEmptyAndStillReports) {
  scene.SetSelected(nullptr);
  std::ostringstream log;
  ASSERT_TRUE(target->MetaMergeChildren(2, log).ok());
  EXPECT_EQ(CountsOf(target->Tables()), (Counts{0, 0, 0}));
  EXPECT_NE(log.str().find("Total  ... "), std::string::npos);
}

TEST_F(MetaMerge, TooManyDivisionsAreRefusedWithTheTargetUntouched) {
  const QMeshTables before = target->Tables();
  std::ostringstream log;
  const Status refused = target->MetaMergeChildren(12, log);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.reason().find("at most 9 divisions"), std::string::npos) << refused.reason();
  EXPECT_EQ(target->Tables(), before);
  EXPECT_EQ(log.str(), "");
}

TEST_F(MetaMerge, DialogCancelChangesNothingAndOkMergesWithItsDivisions) {
  const QMeshTables before = target->Tables();
  TheMetaMergeDialog() = MetaMergeDialog();
  Answers({{.kind = Answer::Kind::Cancel},
           {.kind = Answer::Kind::Text, .text = "20000, 13"},
           {.kind = Answer::Kind::Text, .text = "500 1"},
           {.kind = Answer::Kind::Text, .text = "20000,12"}});
  target->HandleCommand("Mesh", "MetaMergeChildren");
  EXPECT_EQ(target->Tables(), before);
  target->HandleCommand("Mesh", "MetaMergeChildren");
  EXPECT_EQ(CountsOf(target->Tables()), (Counts{26, 48, 24}));
  EXPECT_EQ(TheMetaMergeDialog().targetFaces, 500);
  // The dialog accepts 12, the merge refuses it: a message, and the mesh as it was.
  target->HandleCommand("Mesh", "MetaMergeChildren");
  EXPECT_EQ(CountsOf(target->Tables()), (Counts{26, 48, 24}));
  EXPECT_EQ(shown.str(),
            "dialog: Meta-Merge: Target # Faces (1-120,000)=20000; OR; # Divisions        (1 - 8)=4\n"
            "dialog: Meta-Merge: Target # Faces (1-120,000)=20000; OR; # Divisions        (1 - 8)=4\n"
            "dialog: Please enter an integer between 1 and 12.\n"
            "dialog: Meta-Merge: Target # Faces (1-120,000)=500; OR; # Divisions        (1 - 8)=1\n"
            "dialog: Meta-Merge takes at most 9 divisions (a grid of 128 MB); 12 would need 65536 MB.\\nThe mesh is "
            "unchanged.\n");
  EXPECT_EQ(dialogs->AnswersLeft(), 0u);
}

}  // namespace
