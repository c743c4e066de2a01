// Quad-mesh tables from a converted surface's triangles: split quads joined again, the rest kept.
#include "modelling/qmesh/converted_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Sound;
using Triangle = std::array<int32_t, 3>;

// Vertices alternate x between 0 and 1, and z rises every two: vertex 5 is at x = 1, z = 2, with u
// = 1 and v = 0.5.
std::vector<MeshVertex> Square(int count) {
  std::vector<MeshVertex> vertices;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i % 2), z = static_cast<float>(i / 2);
    vertices.push_back({{x, 0, z}, {0, 1, 0}, x, z / 4});
  }
  return vertices;
}

TEST(ConvertedBuilder, TrianglesSplitFromAQuadBecomeTheQuadAgain) {
  struct Case {
    const char* what;
    std::vector<Triangle> triangles;
    std::vector<std::array<int32_t, 4>> faces;
  };
  // A triangle kept on its own becomes a face whose last index repeats the third. The strip
  // {0,2,1},{3,1,2} shares the side 1-2 and becomes 0,2,3,1. A triangle naming vertex 9, beyond
  // the six vertices, or naming one vertex twice is dropped; a triangle and its reverse stay
  // separate.
  const Case cases[] = {
      {"a strip of two", {{0, 2, 1}, {3, 1, 2}}, {{0, 2, 3, 1}}},
      {"a lone triangle", {{0, 2, 1}}, {{0, 2, 1, 1}}},
      {"a pair sharing the other side", {{0, 2, 1}, {1, 2, 3}}, {{0, 2, 1, 1}, {1, 2, 3, 3}}},
      {"a pair after a lone one", {{4, 5, 2}, {0, 2, 1}, {3, 1, 2}}, {{4, 5, 2, 2}, {0, 2, 3, 1}}},
      {"a triangle naming no vertex", {{0, 2, 9}, {0, 2, 1}}, {{0, 2, 1, 1}}},
      {"a triangle naming a vertex twice", {{0, 0, 2}, {0, 2, 1}, {1, 3, 1}}, {{0, 2, 1, 1}}},
      {"a triangle and itself turned over", {{0, 2, 1}, {0, 1, 2}}, {{0, 2, 1, 1}, {0, 1, 2, 2}}},
  };
  for (const Case& c : cases) {
    const QMeshTables t = BuildTablesFromConverted(Square(6), c.triangles);
    ASSERT_EQ(t.FaceCount(), static_cast<int32_t>(c.faces.size())) << c.what;
    for (size_t f = 0; f < c.faces.size(); ++f)
      for (int k = 0; k < 4; ++k) {
        // Vertex and corner indices are equal because each vertex gets exactly one corner.
        EXPECT_EQ(t.Faces()[f].vertex[k], c.faces[f][k]) << c.what << " face " << f;
        EXPECT_EQ(t.Faces()[f].corner[k], c.faces[f][k]) << c.what << " face " << f;
      }
    EXPECT_TRUE(Sound(t)) << c.what;
  }
}

TEST(ConvertedBuilder, KeepsEveryVertexWithItsCoordinatesInOneChart) {
  const QMeshTables t = BuildTablesFromConverted(Square(6), std::vector<Triangle>{{0, 2, 1}, {3, 1, 2}});
  EXPECT_EQ(t.VertexCount(), 6);
  ASSERT_EQ(t.CornerCount(), 6);
  EXPECT_EQ(t.Corners()[5].u, 1);
  EXPECT_EQ(t.Corners()[5].v, 0.5f);
  EXPECT_EQ(t.Corners()[5].vertex, 5);
  ASSERT_EQ(t.ChartCount(), 1);
  EXPECT_EQ(t.Charts()[0].name, "Converted");
  EXPECT_EQ(t.Charts()[0].type, MappingType::Kept);
  // A single joined quad has four edges.
  EXPECT_EQ(t.EdgeCount(), 4);
}

}  // namespace
