// The nearest-vertex grid answers exactly as a scan of the vertices in order does.
#include "modelling/qmesh/nearest_vertex_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The scan the grid stands in for: smallest squared distance below 1e14, the first of equals.
int32_t Scan(const std::vector<GeometryVertex>& vertices, const Vec3& p) {
  // The search starts at 1e14, so a vertex counts only if its squared distance is strictly below
  // that; with no vertex, found stays -1. A NaN distance never compares less, so such a vertex is
  // never chosen.
  float best = 1.0e14f;
  int32_t found = -1;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 d = vertices[i].position - p;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // Strict less-than keeps the lowest index among equal distances, which is the tie rule the
    // grid has to match.
    if (squared < best) {
      best = squared;
      found = static_cast<int32_t>(i);
    }
  }
  return found;
}

// Only the position of each vertex is set; every other field keeps what the vector's default
// construction gives it.
std::vector<GeometryVertex> At(const std::vector<Vec3>& points) {
  std::vector<GeometryVertex> vertices(points.size());
  for (size_t i = 0; i < points.size(); ++i) vertices[i].position = points[i];
  return vertices;
}

TEST(NearestVertexGrid, AnswersAsTheScanForCloudsSheetsAndRepeats) {
  std::mt19937 random(19);
  std::uniform_real_distribution<float> unit(-1, 1);
  struct Case {
    const char* what;
    std::vector<Vec3> points;
  };
  // Five point sets: a cloud stretched three times along y, a flat sheet at y = 0, a line spread
  // along x, a set with many repeated points, and a single vertex.
  std::vector<Case> cases = {{"cloud", {}}, {"sheet", {}}, {"line", {}}, {"repeats", {}}, {"one", {{0.5f, 0, 0}}}};
  for (int i = 0; i < 2000; ++i) {
    cases[0].points.push_back({unit(random), 3 * unit(random), unit(random)});
    cases[1].points.push_back({unit(random), 0, unit(random)});
    cases[2].points.push_back({100 * unit(random), 0, 0});
  }
  for (int i = 0; i < 300; ++i) {
    // Rounding 4u and dividing by 4 puts x and z on quarter steps from -1 to 1, for example u =
    // 0.3 gives round(1.2) / 4 = 0.25. That leaves 81 possible spots for 300 points, so exact
    // duplicates and ties are common.
    const float x = std::round(4 * unit(random)) / 4, z = std::round(4 * unit(random)) / 4;
    cases[3].points.push_back({x, 0, z});
  }
  for (const Case& c : cases) {
    const std::vector<GeometryVertex> vertices = At(c.points);
    const NearestVertexGrid grid(vertices);
    for (int q = 0; q < 500; ++q) {
      // Every fifth query is scaled by 40 and lands far outside the sets. The rest stay within
      // ±1.2 of the origin.
      const Vec3 p = Vec3{unit(random), unit(random), unit(random)} * (q % 5 == 0 ? 40.0f : 1.2f);
      EXPECT_EQ(grid.Nearest(p), Scan(vertices, p)) << c.what << " query " << q;
    }
  }
}

TEST(NearestVertexGrid, FindsNothingWithoutVerticesOrBeyondTheRange) {
  const std::vector<GeometryVertex> none;
  EXPECT_EQ(NearestVertexGrid(none).Nearest({0, 0, 0}), -1);
  // 2e7 squared is 4e14, above the 1e14 limit, so nothing is found from the origin. From (2e7, 1,
  // 0) the squared distance to vertex 0 is 1, and the NaN vertex loses that comparison.
  const std::vector<GeometryVertex> far = At({{2e7f, 0, 0}, {NAN, 0, 0}});
  EXPECT_EQ(NearestVertexGrid(far).Nearest({0, 0, 0}), -1) << "1e14 is the largest squared distance taken";
  EXPECT_EQ(NearestVertexGrid(far).Nearest({2e7f, 1, 0}), 0);
}

}  // namespace
