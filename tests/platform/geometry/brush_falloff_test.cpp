/*
 * Checks BrushFalloff(strength, softness, distance), the weight a brush gives at a distance from
 * its centre. The tests cover exact values from a table, a weight proportional to strength, and a
 * weight that never rises from centre to rim and reaches zero at distance 1.
 */
#include "platform/geometry/brush_falloff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FalloffCase {
  float strength, softness, distance, weight;
};

TEST(BrushFalloff, RaisedCosineWhenSoftPolynomialWhenHard) {
  // With softness 0 at distance 0.5, 0.5^0.25 is about 0.8409, and (1 − 0.8409)² is about 0.0253,
  // the value listed again below.
  const float hard = std::pow(1 - std::pow(0.5f, 0.25f), 2.0f);
  // Distance −0.5 gives the same weight as distance 0.5.
  for (const FalloffCase& c :
       {FalloffCase{1, 0.5f, 0, 1}, FalloffCase{1, 0.5f, 1, 0}, FalloffCase{1, 0.5f, 0.5f, 0.5f},
        FalloffCase{1, 0.5f, -0.5f, 0.5f}, FalloffCase{1, 0, 0.5f, hard}, FalloffCase{0.2f, 1, 0, 0.2f},
        FalloffCase{1, 1, 1, 0}, FalloffCase{1, 0, 0.5f, 0.0253139507f}, FalloffCase{1, 1, 0.5f, 0.9999623509f},
        FalloffCase{1, 0.25f, 0.5f, 0.1807481710f}})
    EXPECT_NEAR(BrushFalloff(c.strength, c.softness, c.distance), c.weight, 1e-6f)
        << c.strength << " " << c.softness << " " << c.distance;
}

TEST(BrushFalloff, IsLinearInStrength) {
  for (float softness : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f})
    for (float distance : {0.0f, 0.2f, 0.55f, 0.9f}) {
      const float unit = BrushFalloff(1, softness, distance);
      for (float strength : {0.0f, 0.25f, 0.6f}) {
        EXPECT_NEAR(BrushFalloff(strength, softness, distance), strength * unit, 1e-6f)
            << softness << " " << distance << " " << strength;
      }
    }
}

TEST(BrushFalloff, FallsFromTheCentreToTheRim) {
  for (float softness : {0.0f, 0.2f, 0.5f, 0.9f}) {
    float previous = BrushFalloff(1, softness, 0);
    for (int i = 1; i <= 20; ++i) {
      const float w = BrushFalloff(1, softness, i / 20.0f);
      EXPECT_LE(w, previous + 1e-6f) << softness << " at " << i;
      previous = w;
    }
    EXPECT_NEAR(previous, 0.0f, 1e-6f) << softness;
  }
}

}  // namespace
