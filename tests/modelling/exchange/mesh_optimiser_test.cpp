// The X export's mesh: visible parts only, a material per part, and the tidying.
#include "modelling/exchange/mesh_optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "modelling/exchange/vertex_cache_order.h"
#include "modelling/exchange/x_writer.h"
#include "tests/modelling/exchange/exchange_scenes.h"
#include "tests/support/fake_texture_names.h"

namespace {

using exchange_test::ExchangeScene;

class XExport : public ExchangeScene {};

TEST_F(XExport, OnlyVisibleObjectsArePartsAndAMirrorCopyIsAPartOfItsOwn) {
  EditMesh& mirrored = AddMesh(exchange_test::kUnitQuad, "Mirrored");
  // A set first flag adds a mirror copy, and the copy becomes its own part with its own material.
  mirrored.SetFlag1(true);
  mirrored.GetMesh()->SetColour(0, {0.5f, 0.25f, 1, 1});
  // An excluded item and an item on a layer the mask hides both stay out of the gathered mesh.
  AddMesh(exchange_test::kCube, "Hidden").SetFlag(item_flags::kExcluded, true);
  AddMesh(exchange_test::kCube, "OffLayer").SetLayer(4);
  // All mask bits except bit 4 are set, so only layer 4 is hidden.
  scene.SetLayerMask(~(1u << 4));
  AddMesh(exchange_test::kCube, "Cube");
  MeshOptimiser optimiser;
  optimiser.Gather(scene);
  const XMesh& mesh = optimiser.Mesh();
  // The three materials belong to the quad, its mirror copy and the cube, in that order.
  ASSERT_EQ(mesh.materials.size(), 3u);
  EXPECT_EQ(mesh.faces.size(), 2u + 2u + 12u);
  EXPECT_EQ(mesh.vertices.size(), 4u + 4u + 8u);
  // Vertex 5 is the copy of the quad corner (1, 0, 0), with x negated.
  EXPECT_EQ(mesh.vertices[5].position, (Vec3{-1, 0, 0})) << "the mirror copy follows its object";
  // Face 2 is the mirror part's first face, so it takes material 1.
  EXPECT_EQ(mesh.attributes[2], 1u);
  EXPECT_EQ(mesh.faces[2][0], 5u) << "its indices start after the object's vertices";
  EXPECT_EQ(mesh.materials[0].diffuse, (Colour{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(mesh.materials[1].diffuse, (Colour{0.5f, 0.25f, 1, 1}));
  // The cube's material shows the default values: a power of 0.5 and a black, opaque emissive
  // colour.
  EXPECT_EQ(mesh.materials[2].power, 0.5f);
  EXPECT_EQ(mesh.materials[2].emissive, (Colour{0, 0, 0, 1}));
  // Colour 1 of the mirrored mesh was never set. Matching it shows that the cube's specular is the
  // default colour 1, which is also the specular slot.
  EXPECT_EQ(mesh.materials[2].specular, mirrored.GetMesh()->GetColour(1));
}

// "Pot" names "Clay" as its material: its part takes Clay's colours and Base Colour map.
TEST_F(XExport, APartsMaterialIsItsLinkedObjectsMaterial) {
  FakeTextureNames textures;
  textures.Put(42, "maps\\clay.jpg", {});
  textures.Put(43, "maps\\pot.jpg", {});
  EditMesh& clay = AddMesh(exchange_test::kUnitQuad, "Clay");
  clay.GetMesh()->SetColour(0, {0.5f, 0.25f, 0, 1});
  clay.GetMesh()->SetColour(1, {0, 0, 1, 1});
  clay.GetMesh()->SetTextureIndex(int(MapKind::BaseColour), 42);
  EditMesh& pot = AddMesh(exchange_test::kCube, "Pot");
  pot.GetMesh()->SetTextureIndex(int(MapKind::BaseColour), 43);
  // The link is set through the command target, and the test checks that Gather follows it.
  pot.GetCommandTarget().HandleCommand("SetMaterialName", "Clay");
  MeshOptimiser optimiser;
  optimiser.Gather(scene);
  const XMesh& mesh = optimiser.Mesh();
  ASSERT_EQ(mesh.materials.size(), 2u);
  for (const XMaterial& m : mesh.materials) {
    EXPECT_EQ(m.diffuse, (Colour{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(m.specular, (Colour{0, 0, 1, 1}));
    EXPECT_EQ(m.textureFile, "maps\\clay.jpg");
  }
  // Once the link is cleared, a second Gather on the same optimiser rebuilds the mesh. The Pot
  // part then takes its own map.
  pot.SetMaterialName("");
  optimiser.Gather(scene);
  EXPECT_EQ(optimiser.Mesh().materials[1].textureFile, "maps\\pot.jpg");
}

TEST(CompactAndSort, DropsDegenerateTrianglesAndUnusedVerticesSortsByMaterialAndNumbersByFirstUse) {
  XMesh mesh;
  for (float k : {0.f, 1.f, 2.f, 3.f, 4.f, 5.f}) mesh.vertices.push_back({{k, k, k}, {0, 0, 1}, 0, 0});
  // Face {2,2,3} repeats a corner and is dropped. Vertices 3 and 5 are then unused, because 3
  // appeared only in that dropped face.
  mesh.faces = {{4, 1, 2}, {0, 1, 2}, {2, 2, 3}};
  mesh.attributes = {1, 0, 0};
  mesh.materials.resize(2);
  CompactAndSort(mesh);
  // Material 0's face comes first, then material 1's. Vertices are renumbered in first-use order
  // 0→0, 1→1, 2→2, 4→3.
  EXPECT_EQ(mesh.faces, (std::vector<std::array<uint32_t, 3>>{{0, 1, 2}, {3, 1, 2}}));
  EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 1}));
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[3].position, (Vec3{4, 4, 4}));
  EXPECT_EQ(mesh.materials.size(), 2u);
}

TEST(SplitBowties, GivesEachFanAroundAVertexBeyondTheFirstItsOwnCopy) {
  struct Case {
    const char* name;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<uint32_t> firstCorners;  // afterwards: each face's first corner
  };
  // Vertex 0 is the shared point in every case. Faces around it form one fan when they share an
  // edge through it, as in the closed fan of four or faces 0 and 2 sharing edge 0-2.
  const Case cases[] = {
      {"two faces sharing an edge", {{0, 1, 2}, {0, 2, 3}}, {0, 0}},
      {"two faces touching at a point", {{0, 1, 2}, {0, 3, 4}}, {0, 7}},
      {"three fans at one point", {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}}, {0, 7, 8}},
      {"a closed fan of four", {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}, {0, 0, 0, 0}},
      {"two fans of two", {{0, 1, 2}, {0, 3, 4}, {0, 2, 5}, {0, 4, 6}}, {0, 7, 0, 7}},
  };
  for (const Case& c : cases) {
    XMesh mesh;
    // Each of the seven vertices has its own x, so a copy can be told apart from the other
    // vertices by position.
    for (uint32_t k = 0; k < 7; ++k) mesh.vertices.push_back({{float(k), 1, 2}, {0, 0, 1}, 0.5f, 0});
    mesh.faces = c.faces;
    SplitBowties(mesh);
    const uint32_t most = *std::ranges::max_element(c.firstCorners);
    // Copies are appended after the 7 vertices in the order their fans first appear, so the vertex
    // count is the highest expected index plus one.
    EXPECT_EQ(mesh.vertices.size(), std::max<size_t>(7, most + 1)) << c.name;
    for (size_t f = 0; f < c.faces.size(); ++f) {
      EXPECT_EQ(mesh.faces[f][0], c.firstCorners[f]) << c.name << " face " << f;
      EXPECT_EQ(mesh.faces[f][1], c.faces[f][1]) << c.name;
    }
    for (size_t v = 7; v < mesh.vertices.size(); ++v)
      EXPECT_EQ(mesh.vertices[v].position, (Vec3{0, 1, 2})) << c.name << ": a copy of the shared vertex";
  }
}

// A 60 x 60 grid of quads, two triangles each, in a shuffled order.
std::vector<std::array<uint32_t, 3>> ShuffledGrid() {
  // The grid has 61 × 61 vertices and 7200 triangles.
  constexpr uint32_t kSide = 60;
  std::vector<std::array<uint32_t, 3>> faces;
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
      faces.push_back({a, b, d});
      faces.push_back({a, d, c});
    }
  // The fixed seed makes the shuffled order the same on every run.
  std::mt19937 random(7);
  std::ranges::shuffle(faces, random);
  return faces;
}

TEST(VertexCacheOrder, DrawsEveryFaceOnceAndMissesTheCacheFarLess) {
  const std::vector<std::array<uint32_t, 3>> faces = ShuffledGrid();
  const std::vector<uint32_t> order = VertexCacheOrder(faces);
  std::vector<uint32_t> sorted = order;
  std::ranges::sort(sorted);
  std::vector<uint32_t> all(faces.size());
  std::iota(all.begin(), all.end(), 0u);
  // A sorted copy equal to 0…n-1 shows the order lists every face exactly once.
  ASSERT_EQ(sorted, all);
  std::vector<std::array<uint32_t, 3>> ordered;
  for (uint32_t f : order) ordered.push_back(faces[f]);
  // The bounds bracket the shuffled input and the reordered faces, with the same cache size of 32
  // for both.
  EXPECT_GT(AverageCacheMissRatio(faces, 32), 2.5f);
  EXPECT_LT(AverageCacheMissRatio(ordered, 32), 0.8f);
  EXPECT_TRUE(VertexCacheOrder({}).empty());
}

TEST(CompactAndSort, KeepsEachMaterialsFacesTogetherInCacheOrder) {
  XMesh mesh;
  const std::vector<std::array<uint32_t, 3>> grid = ShuffledGrid();
  for (uint32_t v = 0; v < 61 * 61; ++v) mesh.vertices.push_back({{float(v % 61), float(v / 61), 0}, {0, 0, 1}, 0, 0});
  for (size_t f = 0; f < grid.size(); ++f) {
    mesh.faces.push_back(grid[f]);
    // Faces whose first corner lies in a column below 30 take material 1, and the rest take
    // material 0. No face is degenerate, so all of them survive.
    mesh.attributes.push_back(grid[f][0] % 61 < 30 ? 1 : 0);
  }
  mesh.materials.resize(2);
  const size_t faceCount = mesh.faces.size();
  CompactAndSort(mesh);
  ASSERT_EQ(mesh.faces.size(), faceCount);
  // Sorted attributes show each material's faces form one run. The low miss ratio shows the cache
  // order holds inside each run.
  EXPECT_TRUE(std::ranges::is_sorted(mesh.attributes));
  EXPECT_LT(AverageCacheMissRatio(mesh.faces, 32), 0.8f);
  // Vertices are numbered by first use.
  uint32_t next = 0;
  for (const auto& f : mesh.faces)
    for (uint32_t v : f) {
      // Under first-use numbering, each index is at most one more than the highest index seen so
      // far.
      EXPECT_LE(v, next);
      next = std::max(next, v + 1);
    }
  // This checks that every vertex is used and that the numbers run from 0 without gaps.
  EXPECT_EQ(next, mesh.vertices.size());
}

TEST(XWriter, TheTextFormSpellsTheMeshItsNormalsCoordinatesAndMaterials) {
  XMesh mesh;
  mesh.vertices = {{{0, 0, 0}, {0, 0, 1}, 0.5f, 0.75f}, {{1, 0, 0}, {0, 0, 1}, 1, 0}, {{0, 1, 0}, {0, 0, -1}, 0, 1}};
  mesh.faces = {{0, 1, 2}, {0, 2, 1}};
  mesh.attributes = {0, 1};
  // Each material is given as diffuse, power, specular, emissive, then texture file. Only diffuse
  // keeps its alpha in the text.
  mesh.materials = {{{1, 1, 1, 1}, 0.5f, {0.7f, 0.7f, 0.7f, 1}, {0, 0, 0, 1}, "maps\\base.jpg"},
                    {{0.5f, 0, 0, 1}, 0.5f, {0, 0, 0, 1}, {0, 0, 0, 1}, ""}};
  // Lists separate items with ";," and end with ";;". A Material writes a TextureFilename block
  // only when its file name is not empty. Numbers are written in their shortest form, such as 0.5
  // and 1.
  EXPECT_EQ(
      WriteXFile(mesh, XFormat::Text),
      "xof 0303txt 0032\n"
      "Mesh {\n  3;\n  0;0;0;,\n  1;0;0;,\n  0;1;0;;\n  2;\n  3;0,1,2;,\n  3;0,2,1;;\n"
      "  MeshNormals {\n    3;\n    0;0;1;,\n    0;0;1;,\n    0;0;-1;;\n    2;\n    3;0,1,2;,\n    3;0,2,1;;\n  }\n"
      "  MeshTextureCoords {\n    3;\n    0.5;0.75;,\n    1;0;,\n    0;1;;\n  }\n"
      "  MeshMaterialList {\n    2;\n    2;\n    0,\n    1;\n"
      "    Material {\n      1;1;1;1;;\n      0.5;\n      0.7;0.7;0.7;;\n      0;0;0;;\n"
      "      TextureFilename {\n        \"maps\\base.jpg\";\n      }\n    }\n"
      "    Material {\n      0.5;0;0;1;;\n      0.5;\n      0;0;0;;\n      0;0;0;;\n    }\n  }\n}\n");
}

TEST_F(XExport, TheBinaryFormStartsWithItsHeaderAndCarriesTheNumbersInLists) {
  AddMesh(exchange_test::kUnitQuad, "Quad");
  MeshOptimiser optimiser;
  optimiser.Gather(scene);
  const std::string bytes = WriteXFile(optimiser.Mesh(), XFormat::Binary);
  EXPECT_EQ(bytes.substr(0, 16), "xof 0303bin 0032");
  // The name token of "Mesh", its opening brace, then the vertex count alone in an integer list.
  EXPECT_EQ(bytes.substr(16, 22),
            std::string("\x01\x00\x04\x00\x00\x00Mesh\x0a\x00\x06\x00\x01\x00\x00\x00\x04\x00\x00\x00", 22));
  // The quad's four vertices make 12 position floats, directly after the 22 bytes that start at
  // offset 16.
  EXPECT_EQ(bytes.substr(38, 6), std::string("\x07\x00\x0c\x00\x00\x00", 6)) << "twelve position floats";
}

}  // namespace
