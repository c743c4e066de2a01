// Property: any seeded sequence of the quad mesh's editing verbs, on any picks, leaves tables that keep
// every invariant after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_subdivision.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

// Meshes grow fast under subdivision and extrusion; above this they only shrink or keep their size.
constexpr int32_t kGrowthLimit = 3000;

// Each entry is a command and its argument string as HandleCommand receives them; grows marks the
// commands that can enlarge the tables.
struct Verb {
  const char* verb;
  // The placeholders are replaced per step inside the loop, so each run of a verb sees fresh
  // picks.
  const char* arguments;  // "@" takes a random point, "#" a random small number
  bool grows = false;
};

// Picks are uniform over the entries, so SetFirstEdge, listed twice, is chosen twice as often as
// the others.
const Verb kVerbs[] = {{"Mesh", "Subdivide", true},
                       {"Mesh", "Extrude", true},
                       {"Mesh", "ExpandSelection"},
                       {"Mesh", "FullExpand"},
                       {"Mesh", "SelectEdgeLoop"},
                       {"Mesh", "SelectAlongEdges"},
                       {"Mesh", "ConvertSelection"},
                       {"Mesh", "InvertSelection"},
                       {"Mesh", "JumpToSurface"},
                       {"Mesh", "CloneEdges", true},
                       {"Mesh", "ExtrudeEdges", true},
                       {"Mesh", "AttachChildren", true},
                       {"SetRayOrigin", "@"},
                       {"SetFirstEdge", "@"},
                       {"SetFirstEdge", "@"},
                       {"SetFirstPoint", "@"},
                       {"QEdge", "@"},
                       {"QFace", "@"},
                       {"QPoint", "@"},
                       {"AddQ", "Point"},
                       {"AddQ", "Edge"},
                       {"AddQ", "Face"},
                       {"Curve", "New", true},
                       {"Smooth", "Curve"},
                       {"WarpAdd", "@"},
                       {"WarpPinch", "@"},
                       {"WarpSmooth", "@"},
                       {"WidgitMove", "@"},
                       {"SetSelectionChart", "#"},
                       {"SelectChart", "#"},
                       {"SetMappingType", "#"},
                       {"Delete", ""}};

class QMeshProperty : public qmesh_test::WithScene {};

TEST_F(QMeshProperty, RandomEditingKeepsEveryInvariant) {
  // Each seed drives its own std::mt19937, so a failure reported with its seed and step replays
  // exactly.
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-2, 2);
    std::uniform_int_distribution<int> small(-1, 3);
    const auto point = [&] {
      return std::to_string(coordinate(random)) + "," + std::to_string(coordinate(random)) + "," +
             std::to_string(coordinate(random));
    };
    // Every seed starts from an empty scene, so objects left by one run cannot reach the next.
    scene.DeleteAllObjects();
    auto made = std::make_unique<QMesh>();
    QMesh* mesh = made.get();
    // Odd seeds start from a closed cube and even seeds from an open 3 x 2 grid, so both
    // border-free and bordered tables get exercised.
    mesh->Tables() = seed % 2 ? qmesh_test::Cube() : qmesh_test::Grid(3, 2);
    scene.SetSelected(scene.AddObject(std::move(made)));
    // Another mesh under it to attach and to jump onto.
    auto other = std::make_unique<QMesh>();
    other->Tables() = qmesh_test::Cube(0.5f);
    other->Rebuild();
    // The small cube becomes a child of the edited mesh; the group tree is rebuilt afterwards so
    // the parent link is seen.
    other->SetParentNumber(mesh->GetItemNumber());
    scene.AddObject(std::move(other));
    scene.RebuildGroupTree();
    scene.SetWarpSize(0.7f);
    mesh->Rebuild();
    for (int step = 0; step < 80; ++step) {
      const Verb& v = kVerbs[random() % std::size(kVerbs)];
      // Growing verbs are skipped once the mesh has more than 3000 faces or 6000 edges; the step
      // still counts toward the 80.
      if (v.grows && (mesh->Tables().FaceCount() > kGrowthLimit || mesh->Tables().EdgeCount() > 2 * kGrowthLimit))
        continue;
      std::string arguments = v.arguments;
      if (arguments == "@") arguments = point();
      if (arguments == "#") arguments = std::to_string(small(random));
      if (std::string(v.verb) == "Curve") {
        Curve& stroke = scene.GetScratchCurve().GetCurve();
        stroke.Clear();
        // The bound is redrawn each time the condition is checked, so the stroke gets at most four
        // points.
        for (int i = 0; i < static_cast<int>(random() % 5); ++i)
          stroke.AddPoint({coordinate(random), coordinate(random), coordinate(random)});
      }
      // The distance shading is set up before the command runs, with a vertex index from -1 to 38,
      // which may lie outside the mesh.
      if (std::string(v.verb) == "WidgitMove")
        mesh->VertexDistanceShading(static_cast<int32_t>(random() % 40) - 1, scene.VertexDistances(),
                                    StartingBrush(BrushFamily::WidgitMove));
      if (std::string(v.verb) == "Delete") {
        // Deleting the selected curve ends this seed's run; when there is nothing to delete the
        // step does nothing.
        if (mesh->HasSelectedCurve() && mesh->DeleteSelectedCurve()) break;
      } else {
        mesh->HandleCommand(v.verb, arguments);
      }
      ASSERT_TRUE(qmesh_test::Sound(mesh->Tables()))
          << "seed " << seed << " step " << step << ": " << v.verb << ":" << arguments;
      // Every face is still drawn: two triangles a quad, one a triangle.
      int32_t triangles = 0;
      // The triangle count expected from the faces is compared with the drawn geometry, so every
      // verb must leave the displayed mesh rebuilt.
      for (const QMeshFace& f : mesh->Tables().Faces()) triangles += f.IsTriangle() ? 1 : 2;
      ASSERT_EQ(mesh->GetMesh()->Geometry().GetTriangleCount(), triangles)
          << "seed " << seed << " step " << step << ": " << v.verb;
    }
  }
}

}  // namespace
