/*
 * Tests GeometryBuffer, a vertex and triangle store with fixed capacities, and MeshGeometry, the
 * storage chunk that writes and reads it. Allocate sets the capacities, and AddVertex and AddQuad
 * then fill them up to that room. Grow, Clear, Release and move assignment change the arrays,
 * while Transform with SaveVertices and RestoreVertices rewrites positions and normals. Upload
 * copies the arrays into device vertex and 32-bit index buffers on a recording device and clears
 * the refill flag only when it succeeds. The storage tests write a chunk, read it back, and
 * corrupt or cut its bytes to check that the reader leaves an empty mesh.
 */
#include "modelling/surfaces/geometry_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/null/recording_device.h"
#include "platform/math/matrix.h"
#include "tests/modelling/stored_part_helpers.h"

namespace {

// Texture coordinates follow from the position (u1,v1 = x,y and u2,v2 = x/2,y/4), so each field
// can be checked where it lands. For example, vertex (1,1,0) gives 1, 1, 0.5, 0.25.
GeometryVertex Vertex(float x, float y, float z) {
  GeometryVertex v;
  v.position = {x, y, z};
  v.u1 = x;
  v.v1 = y;
  v.u2 = x * 0.5f;
  v.v2 = y * 0.25f;
  return v;
}

// A unit square in the x-y plane as one quad.
GeometryBuffer Square() {
  GeometryBuffer g;
  // The sizes exactly match the four corners and the two triangles of the one quad, so the square
  // fills its capacity.
  g.Allocate(4, 2);
  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 1, 0}}) g.AddVertex(Vertex(p.x, p.y, p.z));
  g.AddQuad(0, 1, 2, 3);
  return g;
}

// A default buffer has neither arrays nor device buffers, yet it already counts as needing a
// refill, so its first successful Upload writes.
TEST(GeometryBuffer, StartsEmptyAndPendingARefill) {
  const GeometryBuffer g;
  EXPECT_FALSE(g.ArraysReady());
  EXPECT_FALSE(g.DeviceReady());
  EXPECT_TRUE(g.RefillPending());
  EXPECT_EQ(g.GetVertexCount(), 0);
  EXPECT_EQ(g.GetTriangleCount(), 0);
}

TEST(GeometryBuffer, AllocateGivesFreshVerticesAndZeroedTriangles) {
  GeometryBuffer g;
  const auto triangles = g.Allocate(3, 2);
  EXPECT_TRUE(g.ArraysReady());
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles[1].index[2], 0);
  EXPECT_EQ(triangles[1].edgeMask, 0);
  // Allocate leaves the counts at zero, so SetCounts is needed to expose the allocated vertices
  // through Vertices(). Fresh vertices have a zero position and the normal (0,1,0).
  g.SetCounts(3, 0);
  for (const GeometryVertex& v : g.Vertices()) {
    EXPECT_EQ(v.position, Vec3{});
    EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
  }
}

// Reallocating with the sizes already held keeps the same storage, so only the counts reset: the
// data pointer is unchanged and the old corner (1,1,0) is still readable once the counts are set
// back.
TEST(GeometryBuffer, AllocateOfTheSameSizesKeepsArraysAndResetsCounts) {
  GeometryBuffer g = Square();
  const GeometryVertex* before = g.Vertices().data();
  g.Allocate(4, 2);
  EXPECT_EQ(g.GetVertexCount(), 0);
  EXPECT_EQ(g.GetTriangleCount(), 0);
  g.SetCounts(4, 2);
  EXPECT_EQ(g.Vertices().data(), before);
  EXPECT_EQ(g.Vertices()[3].position, (Vec3{1, 1, 0}));
  // A larger vertex size gives a capacity of exactly what was asked, 5 here.
  g.Allocate(5, 2);
  EXPECT_EQ(g.GetVertexCapacity(), 5);
}

TEST(GeometryBuffer, AddQuadGivesStripOrderTrianglesWithEdgeMaskThree) {
  GeometryBuffer g;
  g.Allocate(4, 2);
  // On success AddQuad returns 1 here, and it returns -1 when there is no room. The two triangles
  // come in strip order, (0,1,2) then (3,2,1), and both carry edge mask 3.
  EXPECT_EQ(g.AddQuad(0, 1, 2, 3), 1);
  ASSERT_EQ(g.GetTriangleCount(), 2);
  const auto t = g.Triangles();
  EXPECT_EQ(std::vector<int>(t[0].index, t[0].index + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(t[1].index, t[1].index + 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(t[0].edgeMask, 3);
  EXPECT_EQ(t[1].edgeMask, 3);
}

// The room is one vertex and three triangles. The second vertex is refused and the count stays at
// 1, while the first quad takes two of the three triangles.
TEST(GeometryBuffer, RefusesToWritePastItsCapacity) {
  GeometryBuffer g;
  g.Allocate(1, 3);
  EXPECT_TRUE(g.AddVertex(Vertex(1, 2, 3)));
  EXPECT_FALSE(g.AddVertex(Vertex(4, 5, 6)));
  EXPECT_EQ(g.GetVertexCount(), 1);
  EXPECT_EQ(g.AddQuad(0, 0, 0, 0), 1);
  // One triangle of room left: a quad needs two and adds neither.
  EXPECT_EQ(g.AddQuad(0, 0, 0, 0), -1);
  // The refused quad left the count at 2, so a quad is added whole or not at all.
  EXPECT_EQ(g.GetTriangleCount(), 2);
  // A buffer that was never allocated has no room, so both adds fail.
  GeometryBuffer none;
  EXPECT_FALSE(none.AddVertex(Vertex(0, 0, 0)));
  EXPECT_EQ(none.AddQuad(0, 1, 2, 3), -1);
}

// The buffer starts with room for 2 vertices and 1 triangle, holding 1 of each. The cases show
// that Grow keeps the capacity when the ask fits, and otherwise gives the larger of the ask and
// capacity + capacity/2 in integers. For example, 4 vertices asked with room 4 → 6, and 6
// triangles asked with room 5 → 5 + 2 = 7, while 5 triangles asked with room 1 → 5.
TEST(GeometryBuffer, GrowKeepsWhatIsThereAndMakesRoomByHalfAtLeast) {
  GeometryBuffer g;
  g.Allocate(2, 1);
  ASSERT_TRUE(g.AddVertex(Vertex(1, 2, 3)));
  ASSERT_TRUE(g.AddTriangle({{0, 0, 0}, 3}));
  struct Case {
    int vertices, triangles;       // asked for
    int vertexRoom, triangleRoom;  // given
  } cases[] = {{1, 1, 2, 1}, {3, 1, 3, 1}, {4, 5, 4, 5}, {5, 6, 6, 7}, {100, 7, 100, 7}};
  for (const Case& c : cases) {
    g.Grow(c.vertices, c.triangles);
    EXPECT_EQ(g.GetVertexCapacity(), c.vertexRoom) << c.vertices;
    EXPECT_EQ(g.GetTriangleCapacity(), c.triangleRoom) << c.triangles;
    ASSERT_EQ(g.GetVertexCount(), 1);
    EXPECT_EQ(g.Vertices()[0].position, (Vec3{1, 2, 3}));
    ASSERT_EQ(g.GetTriangleCount(), 1);
    EXPECT_EQ(g.Triangles()[0].edgeMask, 3);
  }
  // The second triangle carries mask 1. Exposing all 7 slots then shows that every slot from index
  // 2 on, which Grow added, reads as zeroed.
  ASSERT_TRUE(g.AddTriangle({{0, 0, 0}, 1}));
  g.SetCounts(1, 7);
  for (const GeometryTriangle& t : g.Triangles().subspan(2)) EXPECT_EQ(t.edgeMask, 0) << "new room is zeroed";
}

// Clear drops the counts and the ready state but keeps the capacity of 4, and only Release frees
// the arrays.
TEST(GeometryBuffer, ClearKeepsArraysButEmptiesCounts) {
  GeometryBuffer g = Square();
  g.Clear();
  EXPECT_EQ(g.GetVertexCount(), 0);
  EXPECT_FALSE(g.ArraysReady());
  EXPECT_TRUE(g.RefillPending());
  EXPECT_EQ(g.GetVertexCapacity(), 4);
  g.Release();
  EXPECT_EQ(g.GetVertexCapacity(), 0);
}

// The target takes the counts, needs a refill and has no device buffers, while the source is left
// with zero count and zero capacity.
TEST(GeometryBuffer, MoveAssignTakesTheArraysAndEmptiesTheSource) {
  GeometryBuffer source = Square();
  const int vertices = source.GetVertexCount();
  const int triangles = source.GetTriangleCount();
  GeometryBuffer target;
  target = std::move(source);
  EXPECT_EQ(target.GetVertexCount(), vertices);
  EXPECT_EQ(target.GetTriangleCount(), triangles);
  EXPECT_TRUE(target.RefillPending());
  EXPECT_FALSE(target.DeviceReady());
  EXPECT_EQ(source.GetVertexCount(), 0);
  EXPECT_EQ(source.GetVertexCapacity(), 0);
}

// SaveVertices copies each position into savedPosition. Transform then moves positions by +5 in z
// and turns normals by a quarter turn about x, which takes the default y normal onto z. Saved
// positions move too: (1,1,0) becomes (1,1,5) in both fields.
TEST(GeometryBuffer, TransformMovesPointsAndTurnsNormals) {
  GeometryBuffer g = Square();
  g.SaveVertices();
  const platform::Matrix move = platform::MatrixTranslation(0, 0, 5);
  const platform::Matrix turn = platform::MatrixRotationX(1.5707964f);
  g.Transform(move, &turn);
  EXPECT_TRUE(g.RefillPending());
  EXPECT_EQ(g.Vertices()[3].position, (Vec3{1, 1, 5}));
  EXPECT_EQ(g.Vertices()[3].savedPosition, (Vec3{1, 1, 5}));
  // A direction ignores the translation.
  EXPECT_NEAR(g.Vertices()[0].normal.y, 0, 1e-6f);
  EXPECT_NEAR(std::fabs(g.Vertices()[0].normal.z), 1, 1e-6f);
  // With no normal matrix, the move, which is only a translation, leaves the normals along z.
  g.Transform(move, nullptr);
  EXPECT_NEAR(std::fabs(g.Vertices()[0].normal.z), 1, 1e-6f);
  // RestoreVertices copies savedPosition back over the overwritten point. Vertex 2, saved at
  // (0,1,0) and moved twice by +5, returns as (0,1,10).
  g.Vertices()[2].position = {7, 7, 7};
  g.RestoreVertices();
  EXPECT_EQ(g.Vertices()[2].position, (Vec3{0, 1, 10}));
}

// Each test gets a fresh 64×64 recording device, which counts the calls made on it.
class GeometryUpload : public ::testing::Test {
 protected:
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({64, 64});
};

// The vertex buffer is four strides long and is managed. For corner 3, floats 0–2 hold the
// position (1,1,0) and floats 3–5 the normal (0,1,0). Words 6 and 7 hold the two colour arguments
// of Upload in order, and floats 8–13 hold u1, v1, u2, v2 = 1, 1, 0.5, 0.25 followed by two zeros.
TEST_F(GeometryUpload, WritesDeviceVerticesAndThirtyTwoBitIndices) {
  GeometryBuffer g = Square();
  ASSERT_TRUE(g.Upload(*device, 0xFF102030, 0x80405060));
  EXPECT_FALSE(g.RefillPending());
  EXPECT_TRUE(g.DeviceReady());
  platform::VertexBufferDesc vd;
  g.GetDeviceVertexBuffer()->GetDesc(&vd);
  EXPECT_EQ(vd.size, 4 * kSurfaceVertexStride);
  EXPECT_EQ(vd.fvf, 0x2D2u);
  EXPECT_EQ(vd.pool, platform::Pool::Managed);
  uint8_t* bytes = nullptr;
  ASSERT_EQ(g.GetDeviceVertexBuffer()->Lock(0, 0, &bytes, 0), platform::Status::Ok);
  float floats[14];
  uint32_t words[14];
  std::memcpy(floats, bytes + 3 * kSurfaceVertexStride, sizeof floats);
  std::memcpy(words, bytes + 3 * kSurfaceVertexStride, sizeof words);
  g.GetDeviceVertexBuffer()->Unlock();
  const float expectedFloats[] = {1, 1, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(floats[i], expectedFloats[i]);
  EXPECT_EQ(words[6], 0xFF102030u);
  EXPECT_EQ(words[7], 0x80405060u);
  const float expectedCoordinates[] = {1, 1, 0.5f, 0.25f, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(floats[8 + i], expectedCoordinates[i]);
  ASSERT_EQ(g.GetDeviceIndexBuffer()->Lock(0, 0, &bytes, 0), platform::Status::Ok);
  uint32_t indices[6];
  std::memcpy(indices, bytes, sizeof indices);
  g.GetDeviceIndexBuffer()->Unlock();
  // Indices are 32-bit and follow the triangles in order, so the quad reads 0,1,2 then 3,2,1.
  EXPECT_EQ(std::vector<uint32_t>(indices, indices + 6), (std::vector<uint32_t>{0, 1, 2, 3, 2, 1}));
}

// With no triangles, Upload fails before creating any device buffer, and the refill stays pending.
TEST_F(GeometryUpload, WithoutTrianglesCreatesNothing) {
  GeometryBuffer g;
  g.Allocate(3, 0);
  g.AddVertex(Vertex(0, 0, 0));
  EXPECT_FALSE(g.Upload(*device, 0, 0));
  EXPECT_TRUE(g.RefillPending());
  EXPECT_EQ(device->CallCount("CreateVertexBuffer"), 0u);
}

// A second upload of the same sizes refills the existing buffers, so each create call happens
// once.
TEST_F(GeometryUpload, ReusesBuffersOfTheSameSize) {
  GeometryBuffer g = Square();
  ASSERT_TRUE(g.Upload(*device, 0, 0));
  platform::VertexBuffer* first = g.GetDeviceVertexBuffer();
  g.SetRefillPending();
  ASSERT_TRUE(g.Upload(*device, 0, 0));
  EXPECT_EQ(g.GetDeviceVertexBuffer(), first);
  EXPECT_EQ(device->CallCount("CreateVertexBuffer"), 1u);
  EXPECT_EQ(device->CallCount("CreateIndexBuffer"), 1u);
}

TEST_F(GeometryUpload, AFailedLockKeepsTheRefillPendingForTheNextTry) {
  GeometryBuffer g = Square();
  ASSERT_TRUE(g.Upload(*device, 0, 0));
  g.SetRefillPending();
  // Someone else holds the index buffer locked: the refill cannot finish.
  uint8_t* held = nullptr;
  ASSERT_EQ(g.GetDeviceIndexBuffer()->Lock(0, 0, &held, 0), platform::Status::Ok);
  // Upload fails while the index buffer is held and keeps the refill pending, and once the lock is
  // released the same call succeeds.
  EXPECT_FALSE(g.Upload(*device, 0, 0));
  EXPECT_TRUE(g.RefillPending());
  g.GetDeviceIndexBuffer()->Unlock();
  EXPECT_TRUE(g.Upload(*device, 0, 0));
  EXPECT_FALSE(g.RefillPending());
  // A copy shares no device buffers and must be refilled.
  const GeometryBuffer copy = g;
  EXPECT_TRUE(copy.RefillPending());
  EXPECT_EQ(copy.GetDeviceVertexBuffer(), nullptr);
}

// Rays run along z. From z = -2 the first hit is at z 0, distance 2. From z = 9 looking down, the
// first hit is at z 4, distance 5. From z = 5 looking up nothing lies ahead, and at (3,3) the ray
// misses both squares.
TEST(GeometryBuffer, IntersectRayFindsTheNearestHitAheadOnly) {
  // Two squares: z = 0 and z = 4.
  GeometryBuffer g;
  g.Allocate(8, 4);
  for (float z : {0.0f, 4.0f})
    for (const Vec3& p : {Vec3{0, 0, z}, Vec3{1, 0, z}, Vec3{0, 1, z}, Vec3{1, 1, z}})
      g.AddVertex(Vertex(p.x, p.y, p.z));
  g.AddQuad(0, 1, 2, 3);
  g.AddQuad(4, 5, 6, 7);
  struct Case {
    Ray ray;
    bool hit;
    float z, distance;
  };
  for (const Case& t :
       {Case{{{0.25f, 0.25f, -2}, {0, 0, 1}}, true, 0, 2}, Case{{{0.25f, 0.25f, 9}, {0, 0, -1}}, true, 4, 5},
        // From between the squares looking down +z, the one behind is ignored.
        Case{{{0.75f, 0.5f, 1}, {0, 0, 1}}, true, 4, 3}, Case{{{0.5f, 0.5f, 5}, {0, 0, 1}}, false, 0, 0},
        Case{{{3, 3, -1}, {0, 0, 1}}, false, 0, 0}}) {
    GeometryHit hit;
    ASSERT_EQ(g.IntersectRay(t.ray, hit), t.hit);
    if (!t.hit) continue;
    EXPECT_NEAR(hit.point.z, t.z, 1e-5f);
    EXPECT_NEAR(hit.distance, t.distance, 1e-5f);
    // The ray is parallel to z, so the hit keeps the origin's x.
    EXPECT_NEAR(hit.point.x, t.ray.origin.x, 1e-5f);
  }
}

TEST(GeometryBuffer, ExtendBoxGrowsByTheVerticesInUse) {
  GeometryBuffer g;
  g.Allocate(3, 0);
  g.AddVertex(Vertex(-1, 2, 0.5f));
  g.AddVertex(Vertex(3, -4, 0));
  BoundingBox box;
  // Only the 2 vertices in use count, not the capacity of 3. The box takes the componentwise
  // minimum and maximum, so (-1,2,0.5) and (3,-4,0) give (-1,-4,0) to (3,2,0.5).
  EXPECT_EQ(g.ExtendBox(box), 2);
  EXPECT_EQ(box.minimum, (Vec3{-1, -4, 0}));
  EXPECT_EQ(box.maximum, (Vec3{3, 2, 0.5f}));
  BoundingBox empty;
  // A default box is inverted (min above max), and an empty buffer returns 0 and leaves it so.
  EXPECT_EQ(GeometryBuffer().ExtendBox(empty), 0);
  EXPECT_GT(empty.minimum.x, empty.maximum.x);
}

TEST(GeometryBuffer, MakeRect2DWritesEveryElement) {
  // The expected matrix has 0.5 on the first two diagonal entries and (0.25, 0.5) in row 2. Every
  // other element, m[3][3] included, is checked to be zero.
  const platform::Matrix m = MakeRect2D(0.25f, 0.5f, 0.75f, 1.0f);
  const float expected[4][4] = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0.25f, 0.5f, 0, 0}, {0, 0, 0, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], expected[r][c]) << r << "," << c;
}

TEST(MeshGeometryStorage, RoundTripsByteForByte) {
  GeometryBuffer source = Square();
  GeometryBuffer empty;
  for (GeometryBuffer* g : {&source, &empty}) {
    // A chunk is 16 header bytes, 8 bytes of counts, 40 bytes per vertex and 12 bytes per
    // triangle. The square gives 16 + 8 + 160 + 24 = 208 bytes, and the empty buffer 24.
    const auto bytes = stored_part::ChunkBytes(MeshGeometry(*g));
    ASSERT_EQ(bytes.size(), 16 + 8 + 40u * static_cast<size_t>(g->GetVertexCount()) +
                                12u * static_cast<size_t>(g->GetTriangleCount()));
    // The target starts filled and oversized, so the read must replace both counts. Writing it
    // again must give the same bytes.
    GeometryBuffer target = Square();
    target.Allocate(9, 9);
    MeshGeometry reader(target);
    const auto result = stored_part::ReadChunkBytes(reader, bytes);
    EXPECT_FALSE(result.log.Damaged()) << result.log.Summary();
    EXPECT_EQ(target.GetVertexCount(), g->GetVertexCount());
    EXPECT_EQ(target.GetTriangleCount(), g->GetTriangleCount());
    EXPECT_TRUE(target.RefillPending());
    EXPECT_EQ(stored_part::ChunkBytes(MeshGeometry(target)), bytes);
  }
}

TEST(MeshGeometryStorage, BadCountsIndicesAndNumbersLeaveAnEmptyMesh) {
  GeometryBuffer source = Square();
  const auto bytes = stored_part::ChunkBytes(MeshGeometry(source));
  // 16 + 8 + 4 × 40 = 184, the first triangle index of the square's chunk.
  const size_t firstIndex = 16 + 8 + 4 * 40;
  struct Case {
    size_t at;
    uint32_t value;
  };
  // Offsets 16 and 20 hold the vertex and triangle counts, and each case overwrites one word. The
  // vertex count is set to 5 or all ones, the triangle count to 3 or its top bit, the first index
  // to 4 (past the four vertices) and the third index to all ones. Offset 24 is the first float of
  // the first vertex.
  for (const Case& t : {Case{16, 5}, Case{16, 0xFFFFFFFF}, Case{20, 3}, Case{20, 0x80000000}, Case{firstIndex, 4},
                        Case{firstIndex + 8, 0xFFFFFFFF}, Case{24, 0x7FC00000}}) {
    auto damaged = bytes;
    stored_part::PutU32(damaged, t.at, t.value);
    GeometryBuffer target = Square();
    MeshGeometry reader(target);
    const auto result = stored_part::ReadChunkBytes(reader, damaged);
    EXPECT_TRUE(result.log.Damaged()) << "offset " << t.at;
    EXPECT_EQ(target.GetVertexCount(), 0);
    EXPECT_EQ(target.GetTriangleCount(), 0);
  }
  // The body is cut every 7 bytes, and each truncated chunk must be reported damaged with no
  // triangles.
  for (size_t body = 0; body < bytes.size() - 16; body += 7) {
    GeometryBuffer target;
    MeshGeometry reader(target);
    EXPECT_TRUE(stored_part::ReadChunkBytes(reader, stored_part::WithBodyCut(bytes, body)).log.Damaged());
    EXPECT_EQ(target.GetTriangleCount(), 0);
  }
}

TEST(MeshGeometryStorage, SkipsUnknownChildren) {
  GeometryBuffer source = Square();
  const auto bytes = stored_part::ChunkBytes(MeshGeometry(source));
  GeometryBuffer target;
  MeshGeometry reader(target);
  // The reader must skip the inserted unknown child, consume the whole input and still load both
  // triangles.
  const auto input = stored_part::WithUnknownChild(bytes, 12);
  const auto result = stored_part::ReadChunkBytes(reader, input);
  EXPECT_FALSE(result.log.Damaged());
  EXPECT_EQ(result.endPosition, input.size());
  EXPECT_EQ(target.GetTriangleCount(), 2);
}

}  // namespace
