// What the quad-mesh verb fuzz targets share: a cube to start from, a scene around the mesh, and the playing
// of one line at it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"

namespace qmesh_fuzz {

// Lines that grow the mesh stop being played above this size, so a run stays short.
inline constexpr int32_t kGrowthLimit = 4000;
inline constexpr int kMaxLines = 64;

inline QMeshTables Cube(float half) {
  QMeshTables t;
  for (int i = 0; i < 8; ++i) t.AddVertex(Vec3{(i & 4) ? half : -half, (i & 2) ? half : -half, (i & 1) ? half : -half});
  const int32_t faces[6][4] = {{0, 1, 3, 2}, {6, 7, 5, 4}, {0, 4, 5, 1}, {2, 3, 7, 6}, {2, 6, 4, 0}, {1, 5, 7, 3}};
  for (const auto& f : faces) t.AddFace({{f[0], f[1], f[2], f[3]}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

// The mesh selected in the scene (the current one), with a smaller cube under it to pick, attach and merge; a
// stroke drawn for "Curve:New".
inline QMesh& PlaceInScene(SceneItems& scene, std::unique_ptr<QMesh> made) {
  QMesh& mesh = *made;
  scene.SetSelected(scene.AddObject(std::move(made)));
  auto other = std::make_unique<QMesh>();
  other->Tables() = Cube(0.5f);
  other->SetParentNumber(mesh.GetItemNumber());
  scene.AddObject(std::move(other));
  scene.RebuildGroupTree();
  scene.SetWarpSize(0.5f);
  Curve& stroke = scene.GetScratchCurve().GetCurve();
  stroke.AddPoint({-1, 0, -2});
  stroke.AddPoint({1, 0.5f, -2});
  mesh.Rebuild();
  return mesh;
}

inline bool Grows(std::string_view verb, std::string_view arguments) {
  return verb == "AddQ" || verb == "Curve" || verb == "Merge" ||
         (verb == "Mesh" && (arguments == "Subdivide" || arguments == "Extrude" || arguments == "CloneEdges" ||
                             arguments == "ExtrudeEdges" || arguments == "AttachChildren"));
}

// Plays one line "Verb:arguments" at the mesh: a verb of its own, or "Prepare:text" (weighs it for the
// widget from a vertex of the text's length), "Delete" (deletes the selection), "Merge:text" (Meta-Merge
// with the text's length, up to 3, as divisions). A line that would grow a mesh past the limit is skipped.
inline void PlayLine(QMesh& mesh, SceneItems& scene, std::string_view line) {
  const size_t colon = line.find(':');
  const std::string verb(line.substr(0, colon));
  const std::string arguments(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
  if (Grows(verb, arguments) &&
      (mesh.Tables().FaceCount() > kGrowthLimit || mesh.Tables().EdgeCount() > 2 * kGrowthLimit))
    return;
  if (verb == "Prepare") {
    mesh.VertexDistanceShading(static_cast<int32_t>(arguments.size()) - 1, scene.VertexDistances(),
                               StartingBrush(BrushFamily::WidgitMove));
  } else if (verb == "Delete") {
    mesh.DeleteSelectedCurve();
  } else if (verb == "Merge") {
    std::ostringstream log;
    (void)mesh.MetaMergeChildren(static_cast<int>(arguments.size() % 4), log);
  } else {
    mesh.HandleCommand(verb, arguments);
  }
}

// Plays the text's lines, up to kMaxLines, calling `after()` after each.
template <typename After>
void PlayLines(QMesh& mesh, SceneItems& scene, std::string_view text, After after) {
  for (int line = 0; line < kMaxLines && !text.empty(); ++line) {
    const size_t end = std::min(text.find('\n'), text.size());
    PlayLine(mesh, scene, text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    after();
  }
}

}  // namespace qmesh_fuzz
