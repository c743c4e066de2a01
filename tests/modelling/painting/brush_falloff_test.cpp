// The brush falloff curve at the values the program's brushes depend on.
#include "modelling/painting/brush_falloff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BrushFalloff, KnownWeights) {
  // The expected weight is a double so each row keeps ten digits; it is compared within 2e-6.
  struct Case {
    float strength, softness, distance;
    double weight;
  };
  // Distance 0 gives full strength and distance 1 gives nothing; at half the distance, raising
  // softness from 0 to 1 lifts the weight from about 0.025 to almost 1.
  const Case cases[] = {
      {1, 0.5f, 0, 1.0},
      {1, 0.5f, 1, 0.0},
      {1, 0, 0.5f, 0.0253139507},
      {1, 1, 0.5f, 0.9999623509},
      {1, 0.25f, 0.5f, 0.1807481710},
      // Distances are taken by size: behind the centre weighs as ahead of it.
      {1, 0.25f, -0.5f, 0.1807481710},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BrushFalloff(c.strength, c.softness, c.distance), c.weight, 2e-6)
        << c.strength << " " << c.softness << " " << c.distance;
}

// Checks that BrushFalloff(s, soft, d) equals s times BrushFalloff(1, soft, d), so strength 0
// always gives weight 0.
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

// Samples 21 distances from 0 to 1 in steps of 0.05; the weight may never rise by more than 1e-6,
// and the last sample, at the rim, must be zero.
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

// Compares the table against the exact function at 20000 evenly spaced distances in [0, 1).
// Matches must accept its own parameters and reject a softness that is only 0.01 off.
TEST(FalloffCurve, StaysWithinATinyStepOfTheExactCurve) {
  for (float softness : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f})
    for (float strength : {0.2f, 1.0f}) {
      const FalloffCurve curve(strength, softness);
      EXPECT_TRUE(curve.Matches(strength, softness));
      EXPECT_FALSE(curve.Matches(strength, softness + 0.01f));
      for (int i = 0; i < 20000; ++i) {
        const float d = static_cast<float>(i) / 20000;
        ASSERT_NEAR(curve.At(d), BrushFalloff(strength, softness, d), 1e-5f) << softness << " " << d;
      }
    }
}

}  // namespace
