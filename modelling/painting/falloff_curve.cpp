// The falloff curve tabulated once per brush.
#include "modelling/painting/falloff_curve.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

// Eight-lane copies of the passes are picked at load time where the processor has them; elsewhere they are
// built once for the baseline. The thread-sanitizer build has the baseline only: its instrumented picker
// would run before the sanitizer is set up.
#if defined(__x86_64__) && !defined(KELPA_THREAD_SANITIZE)
#define FALLOFF_LANES __attribute__((target_clones("avx2", "default")))
#else
#define FALLOFF_LANES
#endif

namespace {

// The distances a pass of AtEach takes at once.
constexpr int kPass = 64;

}  // namespace

FalloffCurve::FalloffCurve(float strength, float softness) : strength_(strength), softness_(softness) {
  for (int i = 0; i <= kSamples; ++i)
    samples_[size_t(i)] = BrushFalloff(strength, softness, static_cast<float>(i) / kSamples);
}

// The table's part of At for up to kPass distances: the sample indices and fractions, the samples looked up,
// then the blend, each its own loop so that all but the look-ups run several distances at once.
FALLOFF_LANES void FalloffCurve::TabulatedEach(const float* distances, int count, float* values) const {
  int32_t below[kPass], past[kPass];
  float fractions[kPass], low[kPass], high[kPass];
  for (int i = 0; i < count; ++i) {
    const float x = std::min(1.0f, distances[i]) * kSamples;
    const int sample = static_cast<int>(x);
    below[i] = std::clamp(sample, 0, kSamples - 1);
    past[i] = sample >= kSamples;
    fractions[i] = x - static_cast<float>(sample);
  }
  for (int i = 0; i < count; ++i) {
    low[i] = samples_[size_t(below[i])];
    high[i] = samples_[size_t(below[i]) + 1];
  }
  const float last = samples_[kSamples];
  for (int i = 0; i < count; ++i) values[i] = past[i] ? last : low[i] + (high[i] - low[i]) * fractions[i];
}

void FalloffCurve::AtEach(std::span<const float> distances, std::span<float> values) const {
  assert(values.size() >= distances.size());
  const int count = static_cast<int>(distances.size());
  int exact = 0;
  for (int start = 0; start < count; start += kPass)
    TabulatedEach(distances.data() + start, std::min(kPass, count - start), values.data() + start);
  for (const float d : distances) exact |= d < kExactBelow;
  if (!exact) return;  // only distances near the centre take the exact curve
  for (size_t i = 0; i < distances.size(); ++i)
    if (distances[i] < kExactBelow) values[i] = BrushFalloff(strength_, softness_, distances[i]);
}
