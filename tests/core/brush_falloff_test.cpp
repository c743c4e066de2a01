/*
 * Checks BrushFalloff(strength, softness, distance) against hand-worked weights: full strength at
 * distance 0, zero at distance 1, the same weight at -0.5 as at 0.5, and at softness 0 the curve
 * computed below.
 */
#include "core/brush_falloff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FalloffCase {
  float strength, softness, distance, weight;
};

TEST(BrushFalloff, RaisedCosineWhenSoftPolynomialWhenHard) {
  // The softness-0 weight at distance 0.5 is (1 - 0.5^0.25)^2, about 0.025.
  const float hard = std::pow(1 - std::pow(0.5f, 0.25f), 2.0f);
  for (const FalloffCase& c : {FalloffCase{1, 0.5f, 0, 1}, FalloffCase{1, 0.5f, 1, 0}, FalloffCase{1, 0.5f, 0.5f, 0.5f},
                               FalloffCase{1, 0.5f, -0.5f, 0.5f}, FalloffCase{1, 0, 0.5f, hard},
                               FalloffCase{0.2f, 1, 0, 0.2f}, FalloffCase{1, 1, 1, 0}})
    EXPECT_NEAR(BrushFalloff(c.strength, c.softness, c.distance), c.weight, 1e-6f)
        << c.strength << " " << c.softness << " " << c.distance;
}

}  // namespace
