// Hits resolved for shading: the point along the ray, normals turned towards the ray's origin.
#include <gtest/gtest.h>

#include "modelling/raycast/ray_target.h"

namespace {

TEST(RayHitResolve, NormalsFaceTheRaysOriginAndUnitLengthsWhereShadingNeedsThem) {
  const QueryRay down{{1, 5, 2}, {0, -2, 0}, ray_mask::kCamera, 1};
  const struct {
    Vec3 normal, shading;
    Vec3 expectedNormal, expectedShading;
  } cases[] = {
      {{0, 1, 0}, {0, 3, 0}, {0, 1, 0}, {0, 1, 0}},       // facing the ray already
      {{0, -1, 0}, {0, -0.5f, 0}, {0, 1, 0}, {0, 1, 0}},  // both turned
      {{0, 1, 0}, {0, -4, 0}, {0, 1, 0}, {0, 1, 0}},      // only the shading normal turned
      {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},       // edge-on stays; a zero normal stays zero
  };
  for (const auto& c : cases) {
    RayHit hit;
    hit.t = 2;
    hit.normal = c.normal;
    hit.shadingNormal = c.shading;
    const SurfacePoint p = hit.Resolve(down);
    EXPECT_EQ(p.point, (Vec3{1, 1, 2}));
    EXPECT_EQ(p.normal, c.expectedNormal);
    EXPECT_EQ(p.shadingNormal, c.expectedShading);
    EXPECT_EQ(p.direction, (Vec3{0, -1, 0}));
  }
}

}  // namespace
