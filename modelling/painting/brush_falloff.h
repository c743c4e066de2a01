// The brush record and the falloff curve that painting, smoothing and the warp brushes share.
#pragma once

#include <array>

// One brush family's settings: strength 0..1, size (the dab diameter in texels) and softness 0..1.
struct BrushRecord {
  float strength = 1.0f;
  float size = 8.0f;
  float softness = 0.5f;

  bool operator==(const BrushRecord&) const = default;
};

// The weight at `distance` from the centre, given as a fraction of the radius: a raised cosine from
// softness 0.5 upwards, blended towards a sharper polynomial profile below; linear in strength.
float BrushFalloff(float strength, float softness, float distance);

// BrushFalloff of one strength and softness, tabulated for the thousands of texels a stroke weighs: linear
// between 4096 samples of the distance, the exact curve near the centre where it is steepest. Within 1e-5 of
// BrushFalloff everywhere.
class FalloffCurve {
 public:
  static constexpr int kSamples = 4096;

  FalloffCurve(float strength, float softness);
  // `distance` a fraction of the radius in [0, 1).
  float At(float distance) const {
    if (distance < kExactBelow) return BrushFalloff(strength_, softness_, distance);
    const float x = distance * kSamples;
    const int i = static_cast<int>(x);
    if (i >= kSamples) return samples_[kSamples];
    const float f = x - static_cast<float>(i);
    return samples_[i] + (samples_[i + 1] - samples_[i]) * f;
  }
  bool Matches(float strength, float softness) const { return strength == strength_ && softness == softness_; }

 private:
  static constexpr float kExactBelow = 1.0f / 64;

  float strength_, softness_;
  std::array<float, kSamples + 1> samples_;
};
