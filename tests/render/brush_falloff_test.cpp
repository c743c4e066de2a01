// The brush falloff: full weight at the centre, none at the rim, the softness blending the two profiles
// (a softness above one half sharpens the cosine by the cube of twice the softness).
#include "render/brush_falloff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BrushFalloff, RaisedCosineFromSoftnessOneHalfAndSharperBelow) {
  struct Case {
    float strength, softness, distance, weight;
  };
  const float polynomial = std::pow(1 - std::pow(0.5f, 0.25f), 2.0f);
  const Case cases[] = {
      {1, 0.5f, 0, 1},
      {1, 0.5f, 1, 0},
      {1, 0, 0.5f, polynomial},
      {1, 0.5f, -0.5f, 0.5f},
      {0.5f, 0.5f, 0, 0.5f},
      {1, 1, 0.5f, (std::cos(3.14159265f * std::pow(0.5f, 8.0f)) + 1) / 2},
      {1, 0.25f, 0.5f,
       0.5f * std::pow(1 - std::pow(0.5f, 0.75f), 2.0f) + 0.5f * (std::cos(3.14159265f * std::sqrt(0.5f)) + 1) / 2},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BrushFalloff(c.strength, c.softness, c.distance), c.weight, 1e-5)
        << c.strength << " " << c.softness << " " << c.distance;
}

}  // namespace
