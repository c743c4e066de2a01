// Triangle against box by separating axes: each kind of axis separates, touching overlaps.
#include "modelling/raycast/triangle_box_overlap.h"

#include <gtest/gtest.h>

namespace {

TEST(TriangleBoxOverlap, EachSeparatingAxisAndTouching) {
  BoundingBox box;
  box.AddPoint({-1, -1, -1});
  box.AddPoint({1, 1, 1});
  struct Case {
    const char* name;
    Vec3 a, b, c;
    bool overlaps;
  };
  const Case cases[] = {
      {"inside", {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
      {"around the box", {-9, -9, 0}, {9, -9, 0}, {0, 9, 0}, true},
      {"beyond x", {1.5f, 0, 0}, {2, 1, 0}, {2, 0, 1}, false},
      {"touching the x face", {1, 0, 0}, {2, 1, 0}, {2, 0, 1}, true},
      {"touching at an edge", {1, 1, -5}, {1, 1, 5}, {3, 3, 0}, true},
      // The plane x + y + z = 3.5 passes beyond the corner (1, 1, 1) while every box axis overlaps.
      {"separated by its plane", {3.5f, 0, 0}, {0, 3.5f, 0}, {0, 0, 3.5f}, false},
      {"cut by its plane", {2.9f, 0, 0}, {0, 2.9f, 0}, {0, 0, 2.9f}, true},
      // In the plane z = 0, the edge x + y = 2.5 passes beyond the corner (1, 1): an edge axis separates.
      {"separated by an edge axis", {2, 0.5f, 0}, {0.5f, 2, 0}, {2, 2, 0}, false},
      {"reaching past the corner", {1.2f, 0.5f, 0}, {0.5f, 1.2f, 0}, {2, 2, 0}, true},
      {"degenerate, inside", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
      {"degenerate, outside", {3, 3, 3}, {3, 3, 3}, {3, 3, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TriangleOverlapsBox(c.a, c.b, c.c, box), c.overlaps) << c.name;
}

}  // namespace
