// Mesh points on a lathe's surface: editing, the faces lifted onto the surface (winding, mirrored
// halves), relaxation, storage with hostile counts, and the passes that draw them.
#include "modelling/meshpoints/mesh_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "modelling/surface_items/surface_items.h"
#include "modelling/surfaces/object_render.h"
#include "platform/files/memory_file.h"
#include "platform/math/angles.h"
#include "platform/math/run_time_rand.h"
#include "platform/math/vector.h"
#include "tests/modelling/stored_part_helpers.h"
#include "tests/support/mesh_point_helpers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_device_helpers.h"

namespace {

using platform::RecordedDraw;

// Twice the signed area of a face in (u, v).
float FaceTurn(const MeshPoints& mesh, const GeometryTriangle& t) {
  const auto p = mesh.Points();
  const MeshPoint &a = p[static_cast<size_t>(t.index[0])], &b = p[static_cast<size_t>(t.index[1])],
                  &c = p[static_cast<size_t>(t.index[2])];
  // This is the cross product of (b - a) and (c - a). For a = (0, 0), b = (1, 0) and c = (0, 1) it
  // gives 1 * 1 - 0 * 0 = 1, so positive means counter-clockwise with u to the right and v up.
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// The first set of faces tiles the points' hull in (u, v): all wound one way, no directed edge twice,
// every index a point.
void ExpectSoundFaces(const MeshPoints& mesh, float expectedTurnSign) {
  // The set holds directed edges. In a tiling wound one way, a shared edge appears once in each
  // direction, so inserting the same directed edge twice means overlapping faces or a face wound
  // the wrong way.
  std::set<std::pair<int32_t, int32_t>> edges;
  // Only the first GetFaceCount triangles of the geometry are checked.
  const auto faces = mesh.Geometry().Triangles().first(static_cast<size_t>(mesh.GetFaceCount()));
  for (const GeometryTriangle& t : faces) {
    // A failed ASSERT here returns from this helper only, not from the test that called it. An
    // out-of-range index is caught before FaceTurn indexes Points with it.
    for (int32_t i : t.index) ASSERT_LT(static_cast<size_t>(i), mesh.Points().size());
    // Multiplying by the expected sign lets one comparison cover both windings, and a face with
    // zero area fails either way.
    EXPECT_GT(FaceTurn(mesh, t) * expectedTurnSign, 0.0f);
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(edges.insert({t.index[k], t.index[(k + 1) % 3]}).second);
  }
}

// As exported, a folded surface's mesh is the first set, then its mirror image: vertex n + i point i
// evaluated mirrored, face F + i face i over those vertices wound the other way.
void ExpectMirroredHalf(const MeshPoints& mesh, const SurfaceObject& surface) {
  const size_t n = mesh.Points().size(), faces = static_cast<size_t>(mesh.GetFaceCount());
  const MeshArrays arrays = mesh.GetMeshArrays(0, false);
  ASSERT_EQ(arrays.vertices.size(), 2 * n);
  ASSERT_EQ(arrays.faces.size(), 2 * faces);
  // Both the arrays and the reported counts must include the mirrored half.
  EXPECT_EQ(mesh.GetVertexCount(), static_cast<int>(2 * n));
  EXPECT_EQ(mesh.GetTriangleCount(), static_cast<int>(2 * faces));
  const auto n32 = static_cast<int32_t>(n);
  for (size_t i = 0; i < faces; ++i) {
    const std::array<int32_t, 3>&first = arrays.faces[i], &second = arrays.faces[faces + i];
    // The mirror face adds n to each corner and swaps the first two corners, which reverses the
    // winding. With n = 5, face {0, 1, 2} must appear as {6, 5, 7}.
    ASSERT_EQ(second, (std::array<int32_t, 3>{first[1] + n32, first[0] + n32, first[2] + n32})) << i;
  }
  for (size_t i = 0; i < n; ++i) {
    Vec3 position, normal;
    // The final true asks for the mirrored evaluation; the single-face test passes false for the
    // ordinary side.
    surface.EvaluateAt(mesh.Points()[i].u, mesh.Points()[i].v, position, normal, true);
    const MeshVertex& mirror = arrays.vertices[n + i];
    // The comparison is exact, so the exported mirror vertex must be the same result EvaluateAt
    // gives for that point.
    ASSERT_EQ(mirror.position, position) << i;
    ASSERT_EQ(mirror.normal, normal) << i;
    // A mirrored vertex keeps the (u, v) of the point it came from.
    ASSERT_EQ(std::pair(mirror.u, mirror.v), std::pair(mesh.Points()[i].u, mesh.Points()[i].v)) << i;
  }
}

class MeshPointsTest : public test_support::ModelTest {
 protected:
  void Add(std::initializer_list<std::pair<float, float>> uv) {
    for (auto [u, v] : uv) mesh.AddMeshPoint(u, v);
  }

  std::unique_ptr<LatheItem> lathe = SphereLathe();
  // surface binds to the lathe's surface, so it must stay declared after lathe: members are
  // initialised in declaration order.
  const SurfaceObject& surface = lathe->Surface();
  MeshPoints mesh;
};

TEST_F(MeshPointsTest, AddedPointsAreClampedIntoTheSquareAndSelected) {
  struct Case {
    float u, v, storedU, storedV;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  int count = 0;
  // The cases clamp u = 1.5 to 1 and v = -0.2 to 0, store NaN as 0, and send -inf to 0 and inf to
  // 1. Each newly added point becomes the selection at index count - 1.
  for (const Case& c :
       {Case{1.5f, -0.2f, 1, 0}, Case{0.25f, 0.75f, 0.25f, 0.75f}, Case{nan, 2, 0, 1}, Case{-inf, inf, 0, 1}}) {
    mesh.AddMeshPoint(c.u, c.v);
    ++count;
    ASSERT_EQ(mesh.Points().size(), static_cast<size_t>(count));
    EXPECT_EQ(mesh.Points().back().u, c.storedU);
    EXPECT_EQ(mesh.Points().back().v, c.storedV);
    EXPECT_EQ(mesh.GetSelected(), count - 1);
  }
}

TEST_F(MeshPointsTest, SelectMoveAndDeleteActOnTheNearestPoint) {
  Add({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.8f}});
  // (0.8, 0.2) is about 0.14 from point 1 at (0.9, 0.1) but about 0.67 from point 2, so point 1 is
  // chosen.
  mesh.SelectMeshPoint(0.8f, 0.2f);
  EXPECT_EQ(mesh.GetSelected(), 1);
  mesh.MoveMeshPoint(2, 0.5f);
  // The move stores u = 2 clamped to 1.
  EXPECT_EQ(mesh.Points()[1].u, 1.0f);
  EXPECT_EQ(mesh.Points()[1].v, 0.5f);
  mesh.DeleteMeshPoint();
  EXPECT_EQ(mesh.Points().size(), 2u);
  // After point 1 is deleted, the old point 2 (v = 0.8) takes slot 1, and the selection becomes 0.
  EXPECT_EQ(mesh.Points()[1].v, 0.8f);
  EXPECT_EQ(mesh.GetSelected(), 0);
  // With nothing selected, the next move and delete must change nothing.
  mesh.Deselect();
  mesh.MoveMeshPoint(0.3f, 0.3f);
  mesh.DeleteMeshPoint();
  EXPECT_EQ(mesh.Points().size(), 2u);
  EXPECT_EQ(mesh.Points()[0].u, 0.1f);
  mesh.SelectMeshPoint(0, 0);
  mesh.DeleteMeshPoint();
  // The second delete removes the one point left, and the empty mesh reports no selection.
  mesh.DeleteMeshPoint();
  EXPECT_EQ(mesh.GetSelected(), -1);
  mesh.SelectMeshPoint(0, 0);
  // Selecting in an empty mesh finds nothing and leaves the selection at -1.
  EXPECT_EQ(mesh.GetSelected(), -1);
}

TEST_F(MeshPointsTest, ThreePointsGiveOneFaceLiftedOntoTheSurface) {
  Add({{0.1f, 0.2f}, {0.6f, 0.3f}, {0.3f, 0.7f}});
  mesh.Triangulate(surface);
  ASSERT_EQ(mesh.GetFaceCount(), 1);
  ASSERT_EQ(mesh.Geometry().GetTriangleCount(), 1);
  // The geometry has one vertex per point, in point order, so vertex i is point i lifted onto the
  // surface.
  ASSERT_EQ(mesh.Geometry().GetVertexCount(), 3);
  const auto& corner = mesh.Geometry().Triangles()[0].index;
  // A multiset is used because the face may start at any corner and be wound either way; only the
  // set of corners is fixed.
  std::multiset<int32_t> corners(std::begin(corner), std::end(corner));
  EXPECT_EQ(corners, (std::multiset<int32_t>{0, 1, 2}));
  for (size_t i = 0; i < 3; ++i) {
    Vec3 position, normal;
    ASSERT_TRUE(surface.EvaluateAt(mesh.Points()[i].u, mesh.Points()[i].v, position, normal, false));
    const GeometryVertex& v = mesh.Geometry().Vertices()[i];
    EXPECT_EQ(v.position, position);
    EXPECT_EQ(v.normal, normal);
    EXPECT_EQ(v.u2, mesh.Points()[i].u);
    EXPECT_EQ(v.v2, mesh.Points()[i].v);
    // On the unit sphere.
    EXPECT_NEAR(platform::Length(position), 1.0f, 0.01f);
  }
}

TEST_F(MeshPointsTest, FacesAreWoundByTheSurfaceAndAFoldedSurfaceAddsAMirroredHalf) {
  struct Case {
    bool flipped, folded;
  };
  // A fixed seed gives the same 60 points on every run.
  platform::SeedRand(5);
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    lathe->SetFlag20(c.flipped);
    lathe->SetFlag2(c.folded);
    lathe->SetChanged(true);
    lathe->Rebuild();
    MeshPoints points;
    for (int i = 0; i < 60; ++i)
      points.AddMeshPoint(static_cast<float>(platform::Rand()) / 32767, static_cast<float>(platform::Rand()) / 32767);
    points.Triangulate(lathe->Surface());
    const int n = 60, faces = points.GetFaceCount();
    // Any tiling of n points with h on the hull and no three collinear has 2n - 2 - h faces. With
    // n = 60 and, say, h = 10 that is 108, so more than 60 faces holds unless almost every point
    // lies on the hull.
    ASSERT_GT(faces, 60);
    // The mesher's faces are counter-clockwise in (u, v); an unflipped surface turns them over.
    ExpectSoundFaces(points, c.flipped ? 1.0f : -1.0f);
    ASSERT_EQ(points.Geometry().GetVertexCount(), n);
    ASSERT_EQ(points.MirroredGeometry().GetVertexCount(), c.folded ? n : 0);
    // Only the folded surface fills the mirrored geometry, with one vertex per point and one face
    // per first-set face.
    ASSERT_EQ(points.MirroredGeometry().GetTriangleCount(), c.folded ? faces : 0);
    if (c.folded) ExpectMirroredHalf(points, lathe->Surface());
  }
}

TEST_F(MeshPointsTest, RepeatedAndCollinearPointsStillTileWithoutOverlap) {
  // Each position is added twice: 40 points at 20 distinct places, all on v = 0.5.
  for (int i = 0; i < 20; ++i) Add({{0.05f * static_cast<float>(i), 0.5f}, {0.05f * static_cast<float>(i), 0.5f}});
  mesh.Triangulate(surface);
  EXPECT_EQ(mesh.GetFaceCount(), 0);  // all on one line: no face
  // Two copies of (0.5, 0.9) and one of (0.5, 0.1) put a point on each side of the line.
  Add({{0.5f, 0.9f}, {0.5f, 0.9f}, {0.5f, 0.1f}});
  mesh.Triangulate(surface);
  // 20 distinct points on the line and one on each side: 19 faces above it and 19 below.
  EXPECT_EQ(mesh.GetFaceCount(), 38);
  // The default sphere is unflipped, so the faces must turn negative.
  ExpectSoundFaces(mesh, -1.0f);
}

TEST_F(MeshPointsTest, RelaxingPinsTheCornersSplitsAtMostOnceAStepAndNeverFolds) {
  // A fixed seed makes the relaxation run the same way every time.
  platform::SeedRand(1);
  Add({{0.2f, 0.1f}, {0.7f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.9f}, {0.5f, 0.5f}, {0.3f, 0.4f}});
  mesh.Triangulate(surface);
  size_t before = mesh.Points().size();
  for (int step = 0; step < 100; ++step) {
    mesh.Relax();
    const size_t after = mesh.Points().size();
    // Each Relax step may add at most one point.
    ASSERT_LE(after, before + 1) << step;
    before = after;
    // With six points, points 0 to 3 are held on the square's corners in the order (0,0), (1,0),
    // (0,1), (1,1) after every step.
    EXPECT_EQ(mesh.Points()[0].u, 0.0f);
    EXPECT_EQ(mesh.Points()[0].v, 0.0f);
    EXPECT_EQ(mesh.Points()[1].u, 1.0f);
    EXPECT_EQ(mesh.Points()[1].v, 0.0f);
    EXPECT_EQ(mesh.Points()[2].u, 0.0f);
    EXPECT_EQ(mesh.Points()[2].v, 1.0f);
    EXPECT_EQ(mesh.Points()[3].u, 1.0f);
    EXPECT_EQ(mesh.Points()[3].v, 1.0f);
    for (const MeshPoint& p : mesh.Points()) {
      ASSERT_TRUE(p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1);
      // Each point's stored step (du, dv) stays within 0.1, plus a small float tolerance.
      ASSERT_LE(std::hypot(p.du, p.dv), 0.1f + 1e-6f);
    }
    ExpectSoundFaces(mesh, -1.0f);
  }
  // Over the 100 steps at least one split happens, so the mesh ends with more than six points.
  EXPECT_GT(mesh.Points().size(), 6u);
}

TEST_F(MeshPointsTest, FourPointsAreNotPinnedAndNothingRelaxesWithoutASurface) {
  Add({{0.2f, 0.1f}, {0.7f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.6f}});
  // Before any Triangulate there is no surface, so Relax must leave point 0 where it was.
  mesh.Relax();
  EXPECT_EQ(mesh.Points()[0].u, 0.2f);
  mesh.Triangulate(surface);
  platform::SeedRand(3);
  mesh.Relax();
  // With exactly four points, relaxing does not move point 0 to u = 0 or point 3 to u = 1, so the
  // corners are not pinned.
  EXPECT_NE(mesh.Points()[0].u, 0.0f);
  EXPECT_NE(mesh.Points()[3].u, 1.0f);
}

TEST_F(MeshPointsTest, DeletingDownToTwoPointsLeavesNoFaceToRelax) {
  Add({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.9f}, {0.5f, 0.4f}});
  mesh.Triangulate(surface);
  // Three points around a fourth inside them give three faces.
  ASSERT_EQ(mesh.GetFaceCount(), 3);
  mesh.SelectMeshPoint(0.5f, 0.9f);
  mesh.DeleteMeshPoint();
  // The first delete removes (0.5, 0.9). The second removes whichever point the selection moved
  // to, leaving two points.
  mesh.DeleteMeshPoint();
  mesh.Triangulate(surface);
  EXPECT_EQ(mesh.GetFaceCount(), 0);
  EXPECT_EQ(mesh.Geometry().GetTriangleCount(), 0);
  // Two points make no face, so ten relax steps add no point and no face.
  for (int i = 0; i < 10; ++i) mesh.Relax();
  EXPECT_EQ(mesh.Points().size(), 2u);
  EXPECT_EQ(mesh.GetFaceCount(), 0);
  // A deletion not yet triangulated again never lets faces name a point that is gone.
  Add({{0.2f, 0.6f}, {0.8f, 0.6f}});
  mesh.Triangulate(surface);
  mesh.SelectMeshPoint(0.8f, 0.6f);
  mesh.DeleteMeshPoint();
  // After one point is deleted without a new Triangulate, BuildFaces must not produce a face whose
  // index reaches past the three points left.
  mesh.BuildFaces(surface);
  for (const GeometryTriangle& t : mesh.Geometry().Triangles())
    for (int32_t i : t.index) EXPECT_LT(static_cast<size_t>(i), mesh.Points().size());
}

TEST_F(MeshPointsTest, PointsAddedOneAtATimeMeshAsAllAtOnceTiesIncluded) {
  using Points = std::vector<std::pair<float, float>>;
  Points grid, random, circle;
  // A grid ties four points on a circle in every cell: which diagonal each cell takes depends on the order.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      grid.push_back({0.1f + 0.1f * static_cast<float>((i * 3) % 8), 0.1f + 0.1f * static_cast<float>(j)});
  platform::SeedRand(9);
  for (int i = 0; i < 150; ++i)
    random.push_back({static_cast<float>(platform::Rand()) / 32767, static_cast<float>(platform::Rand()) / 32767});
  for (int i = 0; i < 24; ++i) {
    // 24 points on a circle of radius 0.4, plus its centre, are all tied at once.
    const float a = platform::kTwoPi * static_cast<float>(i) / 24;
    circle.push_back({0.5f + 0.4f * std::cos(a), 0.5f + 0.4f * std::sin(a)});
  }
  circle.push_back({0.5f, 0.5f});
  Points repeated = random;
  // Copies of the first 40 random points are inserted at position 40, right after the originals,
  // so each of them appears twice.
  repeated.insert(repeated.begin() + 40, random.begin(), random.begin() + 40);
  Points lineFirst;
  // Twenty collinear points come first, so the early triangulations have no face. Three points off
  // the line follow.
  for (int i = 0; i < 20; ++i) lineFirst.push_back({0.05f * static_cast<float>(i), 0.5f});
  lineFirst.insert(lineFirst.end(), {{0.5f, 0.9f}, {0.3f, 0.1f}, {0.7f, 0.2f}});
  const std::pair<const char*, Points> sets[] = {{"grid", grid},
                                                 {"random", random},
                                                 {"circle and centre", circle},
                                                 {"repeated", repeated},
                                                 {"a line first", lineFirst}};
  struct Shape {
    bool flipped, folded;
  };
  for (const Shape& shape : {Shape{false, false}, Shape{true, false}, Shape{false, true}}) {
    lathe->SetFlag20(shape.flipped);
    lathe->SetFlag2(shape.folded);
    lathe->SetChanged(true);
    lathe->Rebuild();
    for (const auto& [name, points] : sets) {
      SCOPED_TRACE(std::string(name) + (shape.flipped ? ", flipped" : "") + (shape.folded ? ", folded" : ""));
      MeshPoints oneByOne;
      for (size_t i = 0; i < points.size(); ++i) {
        oneByOne.AddMeshPoint(points[i].first, points[i].second);
        // Halfway, the newest point moves a little: everything is triangulated afresh once, then added to.
        if (i == points.size() / 2) oneByOne.MoveMeshPoint(points[i].first + 0.01f, points[i].second);
        // Triangulating after every addition exercises inserting points into the faces already
        // built.
        oneByOne.Triangulate(lathe->Surface());
      }
      // atOnce starts from oneByOne's final points, including the moved one, so both must give the
      // same tiling.
      MeshPoints atOnce(oneByOne.Points());
      atOnce.Triangulate(lathe->Surface());
      ASSERT_EQ(oneByOne.GetFaceCount(), atOnce.GetFaceCount());
      // Both halves of a folded surface, as exported.
      EXPECT_EQ(SortedFaces(oneByOne), SortedFaces(atOnce));
      EXPECT_EQ(ExportedVertexBits(oneByOne), ExportedVertexBits(atOnce));
      ExpectSoundFaces(oneByOne, shape.flipped ? 1.0f : -1.0f);
      if (shape.folded) ExpectMirroredHalf(oneByOne, lathe->Surface());
    }
  }
}

// Golden body of five points: count, zero, then u, v and the word of each.
std::vector<std::byte> FivePointBody() {
  // The body holds an 8-byte head (count, zero) and five 12-byte records, 8 + 5 * 12 = 68. Point 2
  // has u = 0.25, v = 1 - 0.5 = 0.5 and word 102.
  std::vector<std::byte> body(68);
  stored_part::PutU32(body, 0, 5);
  for (uint32_t i = 0; i < 5; ++i) {
    const float u = 0.125f * static_cast<float>(i), v = 1 - 0.25f * static_cast<float>(i);
    uint32_t bits;
    std::memcpy(&bits, &u, 4);
    // Record i starts at byte 8 + 12 * i and holds u, v and the word in that order.
    stored_part::PutU32(body, 8 + 12 * i, bits);
    std::memcpy(&bits, &v, 4);
    stored_part::PutU32(body, 12 + 12 * i, bits);
    stored_part::PutU32(body, 16 + 12 * i, 100 + i);
  }
  return body;
}

std::vector<std::byte> Chunk(std::vector<std::byte> body) {
  // The chunk has a 16-byte head: the class id, then 1, then the chunk's total size written at
  // both 8 and 12. For the golden body that size is 16 + 68 = 84.
  std::vector<std::byte> chunk(16 + body.size());
  stored_part::PutU32(chunk, 0, MeshPoints::kClassId);
  stored_part::PutU32(chunk, 4, 1);
  std::ranges::copy(body, chunk.begin() + 16);
  stored_part::PutU32(chunk, 8, static_cast<uint32_t>(chunk.size()));
  stored_part::PutU32(chunk, 12, static_cast<uint32_t>(chunk.size()));
  return chunk;
}

TEST(MeshPointsStorage, FivePointsMakeA68ByteBodyThatReadsBackByteForByte) {
  const std::vector<std::byte> golden = Chunk(FivePointBody());
  MeshPoints read;
  const auto result = stored_part::ReadChunkBytes(read, golden);
  EXPECT_FALSE(result.log.Damaged());
  ASSERT_EQ(read.Points().size(), 5u);
  EXPECT_EQ(read.Points()[2].u, 0.25f);
  EXPECT_EQ(read.Points()[2].v, 0.5f);
  EXPECT_EQ(read.Points()[2].word, 102);
  // Storing the read points again must give the golden chunk byte for byte.
  EXPECT_EQ(stored_part::ChunkBytes(read), golden);
}

TEST(MeshPointsStorage, DamagedBodiesAreRefusedAndLoseNothing) {
  struct Case {
    const char* what;
    uint32_t count, extra;
    size_t recordBytes;
    size_t keptPoints;
  };
  // Each case has 60 bytes of records, room for five. A count of 6 is one record short. Count 3
  // with extra 2 exactly fills the 60 bytes (3 * 12 + 2 * 12), so three points are kept. A refused
  // read leaves the mesh's two earlier points in place.
  for (const Case& c : {Case{"hostile count", 0xFFFFFFFFu, 0, 60, 2}, Case{"hostile extra", 5, 0xFFFFFFF0u, 60, 2},
                        Case{"one record short", 6, 0, 60, 2}, Case{"extras read and dropped", 3, 2, 60, 3}}) {
    std::vector<std::byte> body = FivePointBody();
    // All four cases keep the first five records of the golden body after the 8-byte head.
    body.resize(8 + c.recordBytes);
    stored_part::PutU32(body, 0, c.count);
    stored_part::PutU32(body, 4, c.extra);
    MeshPoints mesh;
    mesh.AddMeshPoint(0.5f, 0.5f);
    mesh.AddMeshPoint(0.25f, 0.5f);
    const auto result = stored_part::ReadChunkBytes(mesh, Chunk(body));
    EXPECT_EQ(result.log.Damaged(), c.keptPoints == 2) << c.what;
    EXPECT_EQ(mesh.Points().size(), c.keptPoints) << c.what;
  }
  // Every cut of the body reads cleanly.
  const std::vector<std::byte> golden = Chunk(FivePointBody());
  // For every cut below the full 68 bytes, the read must report damage and leave the new mesh
  // empty.
  for (size_t cut = 0; cut < 68; ++cut) {
    MeshPoints mesh;
    const auto result = stored_part::ReadChunkBytes(mesh, stored_part::WithBodyCut(golden, cut));
    EXPECT_TRUE(result.log.Damaged()) << cut;
    EXPECT_TRUE(mesh.Points().empty()) << cut;
  }
}

TEST(MeshPointsStorage, StoredCoordinatesOutsideTheSquareAreClampedAndNaNRefused) {
  std::vector<std::byte> body = FivePointBody();
  const float outside = 5.0f, nan = std::numeric_limits<float>::quiet_NaN();
  uint32_t bits;
  std::memcpy(&bits, &outside, 4);
  // Offset 8 is point 0's u. The stored 5.0 reads back clamped to 1.
  stored_part::PutU32(body, 8, bits);
  MeshPoints mesh;
  stored_part::ReadChunkBytes(mesh, Chunk(body));
  ASSERT_EQ(mesh.Points().size(), 5u);
  EXPECT_EQ(mesh.Points()[0].u, 1.0f);
  std::memcpy(&bits, &nan, 4);
  // Offset 12 is point 0's v. A NaN there refuses the whole body, not only that point.
  stored_part::PutU32(body, 12, bits);
  MeshPoints refused;
  EXPECT_TRUE(stored_part::ReadChunkBytes(refused, Chunk(body)).log.Damaged());
  EXPECT_TRUE(refused.Points().empty());
}

class MeshPointsDrawTest : public MeshPointsTest {
 protected:
  void SetUp() override {
    // An 8 by 8 recording device captures the draw calls instead of showing them.
    device = MakeRecordingDevice(8, 8);
    ASSERT_TRUE(device);
  }

  // Each call clears the record first, so it returns only this draw's calls. The reference is
  // reused by the next Draw, which is why the tests copy the result into a vector.
  const std::vector<RecordedDraw>& Draw(bool overlay) {
    device->ClearRecord();
    mesh.Draw(*device, ObjectPass{}, overlay);
    return device->Draws();
  }

  platform::RefPtr<platform::RecordingDevice> device;
};

// The corners' positions of every triangle the draws give, in order.
std::vector<std::array<Vec3, 3>> DrawnTriangles(std::span<const RecordedDraw> draws) {
  std::vector<std::array<Vec3, 3>> triangles;
  for (const RecordedDraw& d : draws)
    for (size_t k = 0; k < d.primitiveCount; ++k) {
      std::array<Vec3, 3>& t = triangles.emplace_back();
      // Corner j is read from the vertex numbered by index 3k + j, at that index times the stride.
      // Its first 12 bytes are taken as the three position floats.
      for (size_t j = 0; j < 3; ++j) std::memcpy(&t[j], d.vertices.data() + d.indices[3 * k + j] * d.stride, 12);
    }
  return triangles;
}

TEST_F(MeshPointsDrawTest, FacesDrawInTwoPassesAndTheOverlayAddsWiresAndPoints) {
  // The mesh has no points and no surface yet, so even the overlay draws nothing.
  EXPECT_TRUE(Draw(true).empty());  // no surface, no faces
  Add({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.9f}, {0.5f, 0.4f}});
  mesh.Triangulate(surface);
  const std::vector<RecordedDraw> plain = Draw(false);
  // The two plain passes each draw the three faces of the four-point mesh.
  ASSERT_EQ(plain.size(), 2u);
  for (const RecordedDraw& d : plain) {
    EXPECT_EQ(d.type, platform::PrimitiveType::TriangleList);
    EXPECT_EQ(d.primitiveCount, 3u);
    EXPECT_EQ(d.state.fvf, kSurfaceVertexFormat);
  }
  // The second pass is added on top.
  EXPECT_EQ(plain[1].state.Get(platform::RenderState::DestBlend), uint32_t(platform::Blend::One));

  const std::vector<RecordedDraw> overlay = Draw(true);
  // The overlay adds three draws: a wireframe pass, a draw in format 0x002 with three primitives,
  // and a point list of the four points.
  ASSERT_EQ(overlay.size(), 5u);
  EXPECT_EQ(overlay[2].state.Get(platform::RenderState::FillMode), uint32_t(platform::Fill::Wireframe));
  EXPECT_EQ(overlay[3].state.fvf, 0x002u);
  EXPECT_EQ(overlay[3].primitiveCount, 3u);
  EXPECT_EQ(overlay[4].type, platform::PrimitiveType::PointList);
  EXPECT_EQ(overlay[4].primitiveCount, 4u);
  // The points are drawn where they lie in (u, v).
  const float* first = reinterpret_cast<const float*>(overlay[4].vertices.data());
  // The first point (0.1, 0.1) is drawn at x = 0.1, y = 0.1, z = 0.
  EXPECT_EQ(first[0], 0.1f);
  EXPECT_EQ(first[1], 0.1f);
  EXPECT_EQ(first[2], 0.0f);
}

TEST_F(MeshPointsDrawTest, AFoldedSurfaceDrawsBothHalvesInEveryPassAsExported) {
  const std::unique_ptr<LatheItem> folded = SphereLathe(true);
  Add({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.9f}});
  // The first three points are triangulated alone.
  mesh.Triangulate(folded->Surface());
  Add({{0.5f, 0.4f}, {0.4f, 0.5f}});  // added into the triangulation as it stands
  mesh.Triangulate(folded->Surface());
  const MeshArrays arrays = mesh.GetMeshArrays(0, false);
  std::vector<std::array<Vec3, 3>> exported;
  for (const auto& f : arrays.faces)
    exported.push_back({arrays.vertices[static_cast<size_t>(f[0])].position,
                        arrays.vertices[static_cast<size_t>(f[1])].position,
                        arrays.vertices[static_cast<size_t>(f[2])].position});
  // Five points with three on the hull give 2 * 5 - 2 - 3 = 5 faces, and the mirrored half doubles
  // that to 10.
  ASSERT_EQ(exported.size(), 10u);
  const std::vector<RecordedDraw> draws = Draw(true);
  // The two passes and the wires each draw the first set, then its mirror image; then the points' own wires
  // and the points, once each.
  ASSERT_EQ(draws.size(), 8u);
  // Each of the three passes is two draws, the first set and then its mirror, whose triangles
  // together must match the exported list in order.
  for (size_t pass = 0; pass < 3; ++pass)
    EXPECT_EQ(DrawnTriangles(std::span(draws).subspan(2 * pass, 2)), exported) << pass;
  // Draw 6 has five primitives, one per first-set face, and draw 7 holds the five points.
  EXPECT_EQ(draws[6].primitiveCount, 5u);
  EXPECT_EQ(draws[7].type, platform::PrimitiveType::PointList);
  EXPECT_EQ(draws[7].primitiveCount, 5u);
}

}  // namespace
