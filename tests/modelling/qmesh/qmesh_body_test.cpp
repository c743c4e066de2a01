// The quad-mesh body: its exact bytes, the round trip, and the refusal of cut and damaged bodies.
#include "modelling/qmesh/qmesh_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Grid;
using qmesh_test::Sound;

// Writes the body through a storing archive into memory; the bytes are taken only after Close.
std::vector<std::byte> BodyBytes(uint32_t flags, const QMeshTables& tables) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  WriteQMeshBody(ar, flags, tables);
  ar.Close();
  return file.bytes();
}

// A body that cannot be read throws ArchiveError instead of returning.
QMeshBody ReadBytes(std::vector<std::byte> bytes) {
  MemoryFile file(std::move(bytes));
  Archive ar(file, Archive::Mode::Load);
  return ReadQMeshBody(ar);
}

// One triangle of three vertices in a chart "T" of mapping type 4 projecting from "Rock".
QMeshTables Triangle() {
  QMeshTables t;
  t.SetSingleChart({MappingType::Sphere, "T", "Rock"});
  for (float x : {1.0f, 2.0f, 3.0f}) t.AddVertex(Vec3{x, 0, 0});
  // One corner per vertex, each at the coordinate (0.5, 0.25), in chart 0.
  for (int32_t v = 0; v < 3; ++v) t.AddCorner({0.5f, 0.25f, v, 0, 0});
  // The triangle's vertex and corner slots both repeat their last entry, as in 0 1 2 2.
  t.AddFace({{0, 1, 2, 2}, {0, 1, 2, 2}, 0});
  t.RebuildEdges();
  return t;
}

// Each word goes out least significant byte first, so 0x21 becomes 21 00 00 00.
std::vector<std::byte> Words(std::initializer_list<uint32_t> words) {
  std::vector<std::byte> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(std::byte(w >> (8 * i)));
  return bytes;
}

void Append(std::vector<std::byte>& to, const std::vector<std::byte>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Copies the float's bit pattern unchanged, so the expected bytes hold exact float encodings.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(QMeshBody, HasTheDocumentedLayout) {
  // Layout: the flags, then each table as a count followed by its records. A vertex is x y z, an
  // edge is its two ends, a face is four vertices, four corners and a chart, and a corner is u, v,
  // vertex and chart.
  std::vector<std::byte> expected = Words({0x21});                            // flags
  Append(expected, Words({3, Bits(1), 0, 0, Bits(2), 0, 0, Bits(3), 0, 0}));  // vertices
  Append(expected, Words({3, 0, 1, 0, 2, 1, 2}));                             // edges
  Append(expected, Words({1, 0, 1, 2, 2, 0, 1, 2, 2, 0}));                    // the face
  Append(expected, Words({3}));                                               // corners
  for (uint32_t v : {0u, 1u, 2u}) Append(expected, Words({Bits(0.5f), Bits(0.25f), v, 0}));
  // Charts: both names as length-prefixed strings, then the mapping type.
  Append(expected, Words({1}));
  // Each name is a one-byte length followed by its characters: "T" takes 2 bytes and "Rock" takes
  // 5.
  for (char c : std::string_view("\x01T\x04Rock")) expected.push_back(std::byte(c));
  Append(expected, Words({4}));
  EXPECT_EQ(BodyBytes(0x21, Triangle()), expected);
}

TEST(QMeshBody, ReadsBackWhatWasWrittenWithNothingSelected) {
  QMeshTables t = Grid(3, 2);
  t.AddChart({MappingType::Cylinder, "Side", ""});
  // Face 5's four corners move to chart 1, each found or added for its own vertex.
  for (int k = 0; k < 4; ++k) t.MutableFaces()[5].corner[k] = t.FindOrAddCorner(t.Faces()[5].vertex[k], 1);
  t.MutableFaces()[5].chart = 1;
  // A negative v of -2 must survive the round trip unchanged.
  t.SetCornerUV(3, 0.75f, -2);
  t.MutableVertices()[2].flags = vertex_flags::kSelected;
  t.MutableEdges()[1].flags = edge_flags::kSelected;
  ASSERT_TRUE(Sound(t));
  const std::vector<std::byte> bytes = BodyBytes(7, t);
  const QMeshBody read = ReadBytes(bytes);
  EXPECT_EQ(read.flags, 7u);
  EXPECT_TRUE(Sound(read.tables));
  ASSERT_EQ(read.tables.VertexCount(), t.VertexCount());
  for (int32_t i = 0; i < t.VertexCount(); ++i) {
    const QMeshVertex& v = read.tables.Vertices()[i];
    EXPECT_EQ(v.position, t.Vertices()[i].position);
    // Normals are not stored; they are rebuilt on reading, so every vertex carries the rebuilt
    // value.
    EXPECT_EQ(v.normal, (Vec3{0.5f, 0.5f, -0.5f}));
    // Selection flags on vertices and edges are not stored, so they read back as 0.
    EXPECT_EQ(v.flags, 0);
  }
  for (const QMeshEdge& e : read.tables.Edges()) EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(read.tables.Faces(), t.Faces());
  EXPECT_EQ(read.tables.Charts(), t.Charts());
  EXPECT_EQ(read.tables.Corners()[3].v, -2);
  // Writing the tables that were read gives the same bytes again.
  EXPECT_EQ(BodyBytes(7, read.tables), bytes);
}

TEST(QMeshBody, EveryCutIsRefused) {
  const std::vector<std::byte> bytes = BodyBytes(0, Triangle());
  // Every prefix shorter than the whole body, from the empty one up, must throw.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(ReadBytes(cut), ArchiveError) << size;
  }
}

// Byte offsets into the triangle's body: the table counts, and the mapping type after the names "T", "Rock".
constexpr size_t kVertexCount = 4, kEdgeCount = 44, kFaceCount = 72, kCornerCount = 112, kChartCount = 164;
// Counts follow from the layout: vertex count at 4, plus 4 + 3 × 12 gives 44; plus 4 + 3 × 8 gives
// 72; plus 4 + 36 gives 112; plus 4 + 3 × 16 gives 164.
constexpr size_t kFirstEdge = kEdgeCount + 4, kFirstFace = kFaceCount + 4, kFirstCorner = kCornerCount + 4;
// After the chart count come 2 bytes for "T" and 5 for "Rock", so the mapping type sits at 175.
constexpr size_t kMappingType = kChartCount + 4 + 2 + 5;

// Overwrites one little-endian word in place.
void Put(std::vector<std::byte>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = std::byte(value >> (8 * i));
}

TEST(QMeshBody, DamagedBodiesAreRefusedWithTheReason) {
  struct Case {
    size_t at;
    uint32_t value;
    const char* reason;
  };
  // Counts far beyond the remaining bytes are refused, and 0xFFFFFFFF read as a signed index shows
  // as -1. Within a face, +8 is vertex slot 2, +20 is corner slot 1 and +32 is the chart. Putting
  // corner 2 into slot 1 is refused because that corner belongs to vertex 2, not vertex 1.
  const Case cases[] = {
      {kVertexCount, 0xFFFFFFFF, "vertex count 4294967295"},
      {kVertexCount, 1000, "vertex"},
      {kEdgeCount, 0x40000000, "edge"},
      {kFaceCount, 20, "face"},
      {kCornerCount, 0x7FFFFFFF, "corner"},
      {kFirstEdge + 4, 3, "edge 0 joins vertices 0 and 3 of 3"},
      {kFirstEdge, 0xFFFFFFFF, "joins vertices -1"},
      {kFirstFace + 8, 7, "face 0 names vertex 7 of 3"},
      {kFirstFace + 20, 9, "face 0 names corner 9 of 3"},
      {kFirstFace + 20, 2, "corner 2 belongs to vertex 2"},
      {kFirstFace + 32, 1, "face 0 names chart 1 of 1"},
      {kFirstCorner + 8, 5, "corner 0 names vertex 5 of 3"},
      {kFirstCorner + 12, 0xFFFFFFFF, "corner 0 names chart -1"},
      {kChartCount, 0, "chart count is 0"},
      {kMappingType, 7, "mapping type 7"},
  };
  const std::vector<std::byte> good = BodyBytes(0, Triangle());
  // The whole body is 179 bytes, ending with the four-byte mapping type.
  ASSERT_EQ(good.size(), kMappingType + 4);
  for (const Case& c : cases) {
    std::vector<std::byte> bad = good;
    Put(bad, c.at, c.value);
    // A read that returns at all is a failure; a throw is checked for its reason.
    try {
      ReadBytes(bad);
      ADD_FAILURE() << c.reason << ": read";
    } catch (const ArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.reason << ": " << error.what();
    }
  }
}

TEST(QMeshBody, FacesNamingAVertexTwiceLoseTheRepeatedCorners) {
  // Earlier versions stored such faces from OBJ faces like "f 1 1 2 3"; the body itself is sound.
  struct Case {
    const char* what;
    QMeshFace stored;
    std::vector<QMeshFace> read;
  };
  const Case cases[] = {
      {"a quad repeating its first vertex", {{0, 0, 1, 2}, {0, 0, 1, 2}, 0}, {{{0, 1, 2, 2}, {0, 1, 2, 2}, 0}}},
      {"a quad repeating its last against its first",
       {{0, 1, 2, 0}, {0, 1, 2, 0}, 0},
       {{{0, 1, 2, 2}, {0, 1, 2, 2}, 0}}},
      {"a triangle of two vertices", {{0, 1, 0, 0}, {0, 1, 0, 0}, 0}, {}},
      {"a quad folded onto itself", {{0, 1, 0, 2}, {0, 1, 0, 2}, 0}, {}},
      {"a sound triangle", {{0, 1, 2, 2}, {0, 1, 2, 2}, 0}, {{{0, 1, 2, 2}, {0, 1, 2, 2}, 0}}},
  };
  for (const Case& c : cases) {
    QMeshTables stored = Triangle();
    stored.MutableFaces()[0] = c.stored;
    // An edge from a vertex to itself joins nothing and is dropped as well.
    stored.AddEdge(1, 1);
    const QMeshBody read = ReadBytes(BodyBytes(0, stored));
    EXPECT_EQ(read.tables.Faces(), c.read) << c.what;
    EXPECT_EQ(read.tables.EdgeCount(), 3) << c.what;
    EXPECT_TRUE(Sound(read.tables)) << c.what;
  }
}

TEST(QMeshBody, AnEdgeStoredBackwardsIsTurned) {
  std::vector<std::byte> bytes = BodyBytes(0, Triangle());
  // The first edge (0, 1) stored as (1, 0).
  Put(bytes, kFirstEdge, 1);
  Put(bytes, kFirstEdge + 4, 0);
  const QMeshBody read = ReadBytes(bytes);
  // Reading swaps the ends so the lower index comes first.
  EXPECT_EQ(read.tables.Edges()[0].lower, 0);
  EXPECT_EQ(read.tables.Edges()[0].higher, 1);
  EXPECT_TRUE(Sound(read.tables));
}

}  // namespace
