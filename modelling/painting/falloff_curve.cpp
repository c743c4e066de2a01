// The falloff curve tabulated once per brush.
#include "modelling/painting/falloff_curve.h"

#include <cstddef>

FalloffCurve::FalloffCurve(float strength, float softness) : strength_(strength), softness_(softness) {
  for (int i = 0; i <= kSamples; ++i)
    samples_[size_t(i)] = BrushFalloff(strength, softness, static_cast<float>(i) / kSamples);
}
