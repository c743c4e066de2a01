// The brush falloff: a blend of a raised cosine and a polynomial profile chosen by the softness.
#include "modelling/painting/brush_falloff.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

float BrushFalloff(float strength, float softness, float distance) {
  const float d = std::fabs(distance);
  float f = 2.0f * softness;
  if (f > 1.0f) f = f * f * f;
  const float w = std::min(f, 1.0f);
  const float cosine = strength * (std::cos(std::numbers::pi_v<float> * std::pow(d, f)) + 1.0f) * 0.5f;
  const float sharp = 1.0f - std::pow(d, f + 0.25f);
  const float polynomial = strength * sharp * sharp;
  return (1.0f - w) * polynomial + w * cosine;
}

FalloffCurve::FalloffCurve(float strength, float softness) : strength_(strength), softness_(softness) {
  for (int i = 0; i <= kSamples; ++i)
    samples_[size_t(i)] = BrushFalloff(strength, softness, static_cast<float>(i) / kSamples);
}
