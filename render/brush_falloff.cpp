// Brush falloff: a blend of a raised cosine and a polynomial edge, steered by the softness.
#include "render/brush_falloff.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float BrushFalloff(float strength, float softness, float distance) {
  const float d = std::fabs(distance);
  float f = 2 * softness;
  if (f > 1) f = f * f * f;
  const float w = std::min(f, 1.0f);
  const float cosine = strength * (std::cos(std::numbers::pi_v<float> * std::pow(d, f)) + 1) / 2;
  const float edge = 1 - std::pow(d, f + 0.25f);
  const float polynomial = strength * edge * edge;
  return (1 - w) * polynomial + w * cosine;
}
