// The brush falloff tabulated for dabs stays on the exact curve.
#include "modelling/painting/falloff_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
