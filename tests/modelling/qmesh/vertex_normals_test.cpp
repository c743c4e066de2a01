// Vertex normals summed band by band: the same bits as one pass over the faces in order, whatever the
// order of the faces and however many bands the machine splits the vertices into.
#include "modelling/qmesh/vertex_normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

// The single pass every band must agree with: face normals added to their vertices in face order.
std::vector<Vec3> SerialNormals(const QMeshTables& t) {
  std::vector<Vec3> sums(t.Vertices().size());
  for (const QMeshFace& f : t.Faces()) {
    const Vec3& p0 = t.Vertices()[static_cast<size_t>(f.vertex[0])].displayPosition;
    const Vec3& p1 = t.Vertices()[static_cast<size_t>(f.vertex[1])].displayPosition;
    const Vec3& p2 = t.Vertices()[static_cast<size_t>(f.vertex[2])].displayPosition;
    const Vec3 a = p1 - p0, b = p2 - p0;
    const Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    for (int k = 0; k < f.CornerCount(); ++k) sums[static_cast<size_t>(f.vertex[k])] += n;
  }
  std::vector<Vec3> normals;
  for (size_t i = 0; i < sums.size(); ++i) {
    const Vec3& s = sums[i];
    const float squared = s.x * s.x + s.y * s.y + s.z * s.z;
    normals.push_back(squared > 1e-9f ? s * (1.0f / std::sqrt(squared)) : t.Vertices()[i].normal);
  }
  return normals;
}

// A wavy sheet large enough to be split into bands, its faces in a shuffled order and every seventh a
// triangle, so a vertex's faces are spread over the whole face table.
QMeshTables ShuffledSheet(unsigned seed) {
  QMeshTables t = qmesh_test::Grid(300, 120);
  for (QMeshVertex& v : t.MutableVertices()) {
    v.position.y = std::sin(v.position.x * 0.37f) * std::cos(v.position.z * 0.21f);
    v.displayPosition = v.position;
  }
  std::vector<QMeshFace> faces(t.Faces().begin(), t.Faces().end());
  std::shuffle(faces.begin(), faces.end(), std::mt19937(seed));
  for (size_t i = 0; i < faces.size(); i += 7) {
    faces[i].vertex[3] = faces[i].vertex[2];
    faces[i].corner[3] = faces[i].corner[2];
  }
  std::vector<QMeshVertex> vertices(t.Vertices().begin(), t.Vertices().end());
  std::vector<QMeshCorner> corners(t.Corners().begin(), t.Corners().end());
  t.ReplaceGeometry(std::move(vertices), std::move(corners), {}, std::move(faces));
  return t;
}

TEST(VertexNormals, BandsAddUpTheSameBitsAsOnePassInFaceOrder) {
  VertexNormals normals;
  for (unsigned seed : {1u, 2u}) {
    QMeshTables t = ShuffledSheet(seed);
    const std::vector<Vec3> expected = SerialNormals(t);
    // Twice with one object: the kept scratch must not carry anything over.
    for (int run = 0; run < 2; ++run) {
      normals.Compute(t.Faces(), t.MutableVertices());
      size_t differing = 0;
      for (size_t i = 0; i < expected.size(); ++i) differing += !(t.Vertices()[i].normal == expected[i]);
      EXPECT_EQ(differing, 0u) << "seed " << seed << ", run " << run;
    }
  }
}

TEST(VertexNormals, AVertexWithoutFacesKeepsItsNormal) {
  QMeshTables t = qmesh_test::LoneQuad();
  const Vec3 kept{0.6f, 0.8f, 0};
  t.AddVertex(Vec3{5, 5, 5});
  t.MutableVertices()[4].normal = kept;
  for (QMeshVertex& v : t.MutableVertices()) v.displayPosition = v.position;
  VertexNormals().Compute(t.Faces(), t.MutableVertices());
  EXPECT_EQ(t.Vertices()[4].normal, kept);
  // (0, 1, 0) x (0, 1, 1): the sides from the first corner.
  EXPECT_EQ(t.Vertices()[0].normal, (Vec3{1, 0, 0}));
}

}  // namespace
