// The brush falloff tabulated for dabs stays on the exact curve.
#include "modelling/painting/falloff_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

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

TEST(FalloffCurve, WeighsManyDistancesAtOnceExactlyAsOneAtATime) {
  const FalloffCurve curve(0.8f, 0.3f);
  // Near the centre (the exact curve), across the table, at 1 and just below, whatever the length's remainder.
  std::vector<float> distances;
  for (int i = 0; i < 300; ++i) distances.push_back(static_cast<float>(i * i) / 90000.0f);
  distances.insert(distances.end(), {1.0f, std::nextafter(1.0f, 0.0f), 0.0f, 1.0f / 64, 0.5f});
  for (size_t length : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(13), distances.size()}) {
    std::vector<float> values(length, -1.0f);
    curve.AtEach(std::span(distances.data(), length), values);
    for (size_t i = 0; i < length; ++i) EXPECT_EQ(values[i], curve.At(distances[i])) << length << " " << distances[i];
  }
}

}  // namespace
