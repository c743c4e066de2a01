// Plays arbitrary lines "Verb:arguments" at a quad mesh (a cube with a second one under it in the scene;
// "Prepare:text" weighs it for the widget from a vertex of the text's length, "Delete" deletes the selection):
// no crash, no hang, and after every line tables whose indices and edges keep every invariant.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "modelling/scene_items.h"

namespace {

// Lines that grow the mesh stop being played above this size, so a run stays short.
constexpr int32_t kGrowthLimit = 4000;
constexpr int kMaxLines = 64;

QMeshTables Cube(float half) {
  QMeshTables t;
  for (int i = 0; i < 8; ++i) t.AddVertex(Vec3{(i & 4) ? half : -half, (i & 2) ? half : -half, (i & 1) ? half : -half});
  const int32_t faces[6][4] = {{0, 1, 3, 2}, {6, 7, 5, 4}, {0, 4, 5, 1}, {2, 3, 7, 6}, {2, 6, 4, 0}, {1, 5, 7, 3}};
  for (const auto& f : faces) t.AddFace({{f[0], f[1], f[2], f[3]}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

bool Grows(std::string_view verb, std::string_view arguments) {
  return verb == "AddQ" || verb == "Curve" ||
         (verb == "Mesh" && (arguments == "Subdivide" || arguments == "Extrude" || arguments == "CloneEdges" ||
                             arguments == "ExtrudeEdges" || arguments == "AttachChildren"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SceneItems scene;
  SetCurrentScene(&scene);
  auto made = std::make_unique<QMesh>();
  QMesh* mesh = made.get();
  mesh->Tables() = Cube(1);
  scene.SetSelected(scene.AddObject(std::move(made)));
  auto other = std::make_unique<QMesh>();
  other->Tables() = Cube(0.5f);
  other->SetParentNumber(mesh->GetItemNumber());
  scene.AddObject(std::move(other));
  scene.RebuildGroupTree();
  scene.SetWarpSize(0.5f);
  Curve& stroke = scene.GetScratchCurve().GetCurve();
  stroke.AddPoint({-1, 0, -2});
  stroke.AddPoint({1, 0.5f, -2});
  mesh->Rebuild();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int line = 0; line < kMaxLines && at < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view whole = text.substr(at, end - at);
    at = end + 1;
    const size_t colon = whole.find(':');
    const std::string verb(whole.substr(0, colon));
    const std::string arguments(colon == std::string_view::npos ? std::string_view() : whole.substr(colon + 1));
    if (Grows(verb, arguments) &&
        (mesh->Tables().FaceCount() > kGrowthLimit || mesh->Tables().EdgeCount() > 2 * kGrowthLimit))
      continue;
    if (verb == "Prepare")
      mesh->VertexDistanceShading(static_cast<int32_t>(arguments.size()) - 1, scene.VertexDistances(),
                                  StartingBrush(BrushFamily::WidgitMove));
    else if (verb == "Delete")
      mesh->DeleteSelectedCurve();
    else
      mesh->HandleCommand(verb, arguments);
    if (!CheckInvariants(mesh->Tables())) __builtin_trap();
  }
  SetCurrentScene(nullptr);
  return 0;
}
