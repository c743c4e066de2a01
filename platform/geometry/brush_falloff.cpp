// The brush profile: a raised cosine blended with a polynomial by the softness.
#include "platform/geometry/brush_falloff.h"

#include <algorithm>
#include <cmath>

#include "platform/math/angles.h"

float BrushFalloff(float strength, float softness, float distance) {
  const float d = std::fabs(distance);
  float f = 2 * softness;
  if (f > 1) f = f * f * f;
  const float w = std::min(f, 1.0f);
  const float cosine = strength * (std::cos(platform::kPi * std::pow(d, f)) + 1) / 2;
  const float polynomial = strength * std::pow(1 - std::pow(d, f + 0.25f), 2.0f);
  return (1 - w) * polynomial + w * cosine;
}
