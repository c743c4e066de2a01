// Subdivision of the quad-mesh tables: counts, the smoothing, closed surfaces staying closed, charts and
// texture coordinates of the new faces, and sides that had no edge.
#include "modelling/qmesh/qmesh_subdivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::ClosedAndOriented;
using qmesh_test::Counts;
using qmesh_test::CountsOf;
using qmesh_test::Cube;
using qmesh_test::Sound;

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(QMeshSubdivision, CubeOnceAndTwiceStaysClosedWithItsCornersPulledIn) {
  QMeshTables t = Cube();
  const QMeshSize predicted = SubdividedSize(t);
  SubdivideTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{26, 48, 24}));
  EXPECT_EQ(predicted.vertices, 26);
  EXPECT_EQ(predicted.edges, 48);
  EXPECT_EQ(predicted.faces, 24);
  EXPECT_TRUE(Sound(t));
  EXPECT_TRUE(ClosedAndOriented(t));
  // The eight old vertices keep their numbers; each is the mean of its three faces' centroids.
  for (int32_t i = 0; i < 8; ++i) {
    const Vec3& p = t.Vertices()[static_cast<size_t>(i)].position;
    for (float c : {p.x, p.y, p.z}) EXPECT_NEAR(std::fabs(c), 2.0f / 3.0f, 1e-5f) << i;
  }
  SubdivideTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{98, 192, 96}));
  EXPECT_TRUE(Sound(t));
  EXPECT_TRUE(ClosedAndOriented(t));
}

struct SmallCase {
  const char* name;
  QMeshTables tables;
  Counts after;
};

TEST(QMeshSubdivision, QuadTriangleAndLooseEdgeSplitAsTheirShapesSay) {
  QMeshTables triangle;
  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}) triangle.AddVertex(p);
  triangle.AddFace({{0, 1, 2, 2}, {}, 0});
  triangle.ResetCorners();
  triangle.RebuildEdges();
  QMeshTables loose;
  loose.AddVertex(Vec3{0, 0, 0});
  loose.AddVertex(Vec3{2, 0, 0});
  loose.AddEdge(0, 1);
  const SmallCase cases[] = {{"quad", qmesh_test::LoneQuad(), {9, 12, 4}},
                             {"triangle", triangle, {6, 9, 4}},
                             {"loose edge", loose, {3, 2, 0}}};
  for (SmallCase c : cases) {
    SCOPED_TRACE(c.name);
    const QMeshSize predicted = SubdividedSize(c.tables);
    SubdivideTables(c.tables);
    EXPECT_EQ(CountsOf(c.tables), c.after);
    EXPECT_EQ((Counts{static_cast<int32_t>(predicted.vertices), static_cast<int32_t>(predicted.edges),
                      static_cast<int32_t>(predicted.faces)}),
              c.after);
    EXPECT_TRUE(Sound(c.tables));
  }
  // A lone quad's corners become the centroids of their sub-quads; a loose edge's ends stay.
  QMeshTables quad = qmesh_test::LoneQuad();
  SubdivideTables(quad);
  ExpectNear(quad.Vertices()[0].position, {0, 0.25f, 0.25f});
  ExpectNear(quad.Vertices()[2].position, {0, 0.75f, 0.75f});
  SubdivideTables(loose);
  ExpectNear(loose.Vertices()[0].position, {0, 0, 0});
  ExpectNear(loose.Vertices()[1].position, {2, 0, 0});
  ExpectNear(loose.Vertices()[2].position, {1, 0, 0});
  // Triangles stay triangles.
  SubdivideTables(triangle);
  for (const QMeshFace& f : triangle.Faces()) EXPECT_TRUE(f.IsTriangle());
}

TEST(QMeshSubdivision, NewFacesKeepTheirChartAndNewCornersInterpolateTheFace) {
  QMeshTables t = Cube();
  // The first face goes to a chart of its own, so two charts meet along its sides.
  t.AddChart({MappingType::Kept, "Second", {}});
  QMeshFace& moved = t.MutableFaces()[0];
  moved.chart = 1;
  for (int k = 0; k < 4; ++k) moved.corner[k] = t.FindOrAddCorner(moved.vertex[k], 1, 0);
  for (int k = 0; k < 4; ++k)
    t.SetCornerUV(t.Faces()[0].corner[k], static_cast<float>(k & 1), static_cast<float>(k >> 1));
  const QMeshFace before = t.Faces()[0];
  SubdivideTables(t);
  ASSERT_TRUE(Sound(t));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Faces()[static_cast<size_t>(i)].chart, 1) << i;
  for (size_t i = 4; i < t.Faces().size(); ++i) EXPECT_EQ(t.Faces()[i].chart, 0) << i;
  // Sub-quad k of the face: its own old corner, the corner on side k, the face point, the side before.
  const auto uv = [&](int32_t corner) {
    const QMeshCorner& c = t.Corners()[static_cast<size_t>(corner)];
    return std::pair{c.u, c.v};
  };
  const auto old = [&](int k) { return uv(before.corner[k]); };
  for (int k = 0; k < 4; ++k) {
    const QMeshFace& f = t.Faces()[static_cast<size_t>(k)];
    EXPECT_EQ(uv(f.corner[0]), old(k));
    const auto [u0, v0] = old(k);
    const auto [u1, v1] = old((k + 1) & 3);
    EXPECT_EQ(uv(f.corner[1]), (std::pair{(u0 + u1) / 2, (v0 + v1) / 2})) << k;
    EXPECT_EQ(uv(f.corner[2]), (std::pair{0.5f, 0.5f})) << k;
  }
}

TEST(QMeshSubdivision, AnEdgePointIsSharedAcrossItsEdgeOnlyWhereTheCoordinatesAgree) {
  // Two quads on the edge 1-4; the right one has corners of its own there, as an imported seam has.
  struct Case {
    const char* what;
    float rightU;  // the u of the right quad's corners on the shared edge; the left one's is 1
    int32_t cornersOnEdgePoint;
  };
  const Case cases[] = {{"one corner each side", 1, 1}, {"a seam", 0, 2}};
  for (const Case& c : cases) {
    QMeshTables t = qmesh_test::Grid(2, 1);
    for (int k = 0; k < 6; ++k) t.SetCornerUV(k, static_cast<float>(k % 3 == 1), static_cast<float>(k / 3));
    QMeshFace& right = t.MutableFaces()[1];
    for (int k : {0, 1}) {
      QMeshCorner own = t.Corners()[static_cast<size_t>(right.corner[k])];
      own.u = c.rightU;
      right.corner[k] = t.AddCorner(own);
    }
    const int32_t edge = t.FindEdge(1, 4), n = t.VertexCount();
    SubdivideTables(t);
    ASSERT_TRUE(Sound(t)) << c.what;
    const int32_t edgePoint = n + edge;
    std::set<int32_t> corners;
    for (size_t f = 0; f < t.Faces().size(); ++f)
      for (int k = 0; k < 4; ++k) {
        if (t.Faces()[f].vertex[k] != edgePoint) continue;
        const QMeshCorner& corner = t.Corners()[static_cast<size_t>(t.Faces()[f].corner[k])];
        corners.insert(t.Faces()[f].corner[k]);
        // The first four faces are cut from the left quad.
        EXPECT_EQ(corner.u, f < 4 ? 1 : c.rightU) << c.what << " face " << f;
        EXPECT_EQ(corner.v, 0.5f) << c.what << " face " << f;
      }
    EXPECT_EQ(static_cast<int32_t>(corners.size()), c.cornersOnEdgePoint) << c.what;
  }
}

TEST(QMeshSubdivision, FacesThatNamedAVertexTwiceInTheirOBJSubdivideSoundly) {
  Result<ImportedTables> built =
      BuildTablesFromObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nf 1 1 2 3\nf 2 5 6 3\n");
  ASSERT_TRUE(built.ok()) << built.reason();
  QMeshTables& t = built.value().tables;
  SubdivideTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{6 + 6 + 1, 2 * 6 + 4 + 3, 8}));
  EXPECT_TRUE(Sound(t));
}

TEST(QMeshSubdivision, ATriangleLyingOnAnotherMakesNoEdgeTwice) {
  // An OBJ may hold one face twice.
  Result<ImportedTables> built = BuildTablesFromObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3\nf 3 2 1\n");
  ASSERT_TRUE(built.ok()) << built.reason();
  QMeshTables& t = built.value().tables;
  SubdivideTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{6, 9, 12}));
  EXPECT_TRUE(CheckInvariants(t, FacesPerEdge::Any).ok()) << CheckInvariants(t, FacesPerEdge::Any).reason();
}

TEST(QMeshSubdivision, SidesWithoutAnEdgeGetOneFirst) {
  QMeshTables t;
  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 1}, Vec3{0, 0, 1}}) t.AddVertex(p);
  t.AddFace({{0, 1, 2, 3}, {}, 0});
  t.ResetCorners();
  t.AddEdge(0, 1);  // three sides have none
  EXPECT_EQ(SubdividedSize(t).edges, 12);
  SubdivideTables(t);
  EXPECT_EQ(CountsOf(t), (Counts{9, 12, 4}));
  EXPECT_TRUE(Sound(t));
}

}  // namespace
