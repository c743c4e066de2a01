// A brush's falloff tabulated for the many texels a stroke weighs.
#pragma once

#include <algorithm>
#include <array>

#include "core/brush_falloff.h"
#include "modelling/brush_record.h"

// BrushFalloff of one strength and softness, tabulated for the thousands of texels a stroke weighs: linear
// between 4096 samples of the distance, the exact curve near the centre where it is steepest. Within 1e-5 of
// BrushFalloff everywhere.
class FalloffCurve {
 public:
  static constexpr int kSamples = 4096;

  FalloffCurve(float strength, float softness);
  // `distance` a fraction of the radius in [0, 1].
  float At(float distance) const { return distance < kExactBelow ? Exact(distance) : Tabulated(distance); }

  // Below this distance At takes the exact curve, above it the table.
  static constexpr float kExactBelow = 1.0f / 64;
  float Exact(float distance) const { return BrushFalloff(strength_, softness_, distance); }
  // The table's value, written without branches so that loops over many distances run several at once.
  float Tabulated(float distance) const {
    const float x = distance * kSamples;
    const int i = static_cast<int>(x);
    const int below = std::clamp(i, 0, kSamples - 1);
    const float f = x - static_cast<float>(i);
    const float between = samples_[below] + (samples_[below + 1] - samples_[below]) * f;
    return i >= kSamples ? samples_[kSamples] : between;
  }
  bool Matches(float strength, float softness) const { return strength == strength_ && softness == softness_; }

 private:
  float strength_, softness_;
  std::array<float, kSamples + 1> samples_;
};
