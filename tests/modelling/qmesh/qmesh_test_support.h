// What the quad-mesh tests share: the invariant check every test runs, small meshes to start from, and
// a scene made current for the items that look at it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <utility>

#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/obj_builder.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "modelling/qmesh/qmesh_tables.h"
#include "tests/support/program_fixture.h"

namespace qmesh_test {

// The invariant checker as a test predicate: EXPECT_TRUE(Sound(tables)) shows the offence.
inline ::testing::AssertionResult Sound(const QMeshTables& tables) {
  const Status checked = CheckInvariants(tables);
  if (checked) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << checked.reason();
}

// The unit cube with texture coordinates, outward faces.
inline constexpr std::string_view kCubeObj =
    "# cube\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 -1\n"
    "f 1/1 4/4 3/3 2/2\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\n"
    "f 2/1 3/2 7/3 6/4\nf 3/1 4/2 8/3 7/4\nf 4/1 1/2 5/3 8/4\n";

// A columns x rows sheet of quads in the x-z plane, one corner per vertex, edges sorted.
inline QMeshTables Grid(int columns, int rows) {
  QMeshTables t;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) t.AddVertex(Vec3{static_cast<float>(c), 0, static_cast<float>(r)});
  const int w = columns + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int a = r * w + c;
      t.AddFace({{a, a + w, a + w + 1, a + 1}, {}, 0});
    }
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

// The cube from -half to half on every axis, outward quads, texture coordinates in chart "Imported".
inline QMeshTables Cube(float half = 1) {
  Result<ImportedTables> built = BuildTablesFromObj(kCubeObj);
  EXPECT_TRUE(built.ok()) << built.reason();
  QMeshTables t = std::move(built.value().tables);
  for (QMeshVertex& v : t.MutableVertices()) v.position = (v.position * 2.0f - Vec3{1, 1, 1}) * half;
  return t;
}

// Closed and consistently wound: every face side is run once each way, by two faces.
inline ::testing::AssertionResult ClosedAndOriented(const QMeshTables& t) {
  std::map<std::pair<int32_t, int32_t>, int> runs;
  for (const QMeshFace& f : t.Faces()) ForEachSide(f, [&](int32_t a, int32_t b, int) { ++runs[{a, b}]; });
  for (const auto& [side, count] : runs) {
    const auto back = runs.find({side.second, side.first});
    if (count != 1 || back == runs.end() || back->second != 1)
      return ::testing::AssertionFailure() << "side " << side.first << "-" << side.second << " is run " << count
                                           << " times, its reverse " << (back == runs.end() ? 0 : back->second);
  }
  return ::testing::AssertionSuccess();
}

// Vertices, edges and faces.
struct Counts {
  int32_t vertices, edges, faces;
  bool operator==(const Counts&) const = default;
};
inline Counts CountsOf(const QMeshTables& t) { return {t.VertexCount(), t.EdgeCount(), t.FaceCount()}; }
inline std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.vertices << "/" << c.edges << "/" << c.faces;
}

// One quad in the plane x = `x`, wound towards -x.
inline QMeshTables LoneQuad(float x = 0) {
  QMeshTables t;
  t.AddVertex(Vec3{x, 0, 0});
  t.AddVertex(Vec3{x, 1, 0});
  t.AddVertex(Vec3{x, 1, 1});
  t.AddVertex(Vec3{x, 0, 1});
  t.AddFace({{0, 1, 2, 3}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

// Makes a scene current for the test's life.
using WithScene = test_support::ModelTest;

}  // namespace qmesh_test
