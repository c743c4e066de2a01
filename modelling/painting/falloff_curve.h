// A brush's falloff tabulated for the many texels a stroke weighs.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/brush_record.h"
#include "platform/geometry/brush_falloff.h"

// BrushFalloff of one strength and softness, tabulated for the thousands of texels a stroke weighs: linear
// between 4096 samples of the distance, the exact curve near the centre where it is steepest. Within 1e-5 of
// BrushFalloff everywhere.
class FalloffCurve {
 public:
  static constexpr int kSamples = 4096;

  FalloffCurve(float strength, float softness);
  // `distance` a fraction of the radius in [0, 1].
  float At(float distance) const {
    if (distance < kExactBelow) return BrushFalloff(strength_, softness_, distance);
    const float x = distance * kSamples;
    const int i = static_cast<int>(x);
    if (i >= kSamples) return samples_[kSamples];
    const float f = x - static_cast<float>(i);
    return samples_[i] + (samples_[i + 1] - samples_[i]) * f;
  }
  // values[i] = At(distances[i]) for many distances at once, several side by side. Distances past 1 take the value
  // at 1. `values` is at least as long as `distances`.
  void AtEach(std::span<const float> distances, std::span<float> values) const;
  bool Matches(float strength, float softness) const { return strength == strength_ && softness == softness_; }

 private:
  static constexpr float kExactBelow = 1.0f / 64;

  float strength_, softness_;
  std::array<float, kSamples + 1> samples_;
  // Sample i and sample i + 1 side by side, so one look-up gives both ends of a step.
  std::array<uint64_t, kSamples> steps_;
};
