// The falloff curve tabulated once per brush.
#include "modelling/painting/falloff_curve.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "modelling/painting/texel_lanes.h"
#include "platform/math/wide_lanes.h"

namespace {

// The table's part of FalloffCurve::At for `count` distances, a multiple of lanes::kCount: samples, and each
// sample with the next side by side in steps. True when a distance is below `exactBelow`.
KELPA_WIDE_LANES bool TabulatedEach(const float* samples, const uint64_t* steps, const float* distances, int count,
                                    float* values, float exactBelow) {
  using lanes::Floats, lanes::Ints;
  constexpr int kSamples = FalloffCurve::kSamples;
  using Steps = uint64_t __attribute__((vector_size(32)));
  const Floats one = Floats{} + 1.0f, last = Floats{} + samples[kSamples];
  const Ints zero = Ints{}, top = Ints{} + (kSamples - 1);
  Ints near = zero;
  for (int i = 0; i < count; i += lanes::kCount) {
    Floats d;
    std::memcpy(&d, distances + i, sizeof d);
    // min(1, d), so distances past 1 (or not a number) take the value at 1.
    const Floats x = (d < 1.0f ? d : one) * static_cast<float>(kSamples);
    const Ints sample = __builtin_convertvector(x, Ints);
    const Ints at = sample < 0 ? zero : sample > top ? top : sample;
    // Lanes 0-3 and 4-7 each look up their steps, then the low and high ends are sorted out.
    const Steps front = {steps[at[0]], steps[at[1]], steps[at[2]], steps[at[3]]};
    const Steps back = {steps[at[4]], steps[at[5]], steps[at[6]], steps[at[7]]};
    const Floats a = __builtin_bit_cast(Floats, front), b = __builtin_bit_cast(Floats, back);
    const Floats low = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    const Floats high = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
    const Floats between = low + (high - low) * (x - __builtin_convertvector(sample, Floats));
    const Floats v = sample >= kSamples ? last : between;
    std::memcpy(values + i, &v, sizeof v);
    near |= d < exactBelow;
  }
  for (int i = 0; i < lanes::kCount; ++i)
    if (near[i]) return true;
  return false;
}

}  // namespace

FalloffCurve::FalloffCurve(float strength, float softness) : strength_(strength), softness_(softness) {
  for (int i = 0; i <= kSamples; ++i)
    samples_[size_t(i)] = BrushFalloff(strength, softness, static_cast<float>(i) / kSamples);
  for (size_t i = 0; i < kSamples; ++i) std::memcpy(&steps_[i], &samples_[i], sizeof steps_[i]);
}

void FalloffCurve::AtEach(std::span<const float> distances, std::span<float> values) const {
  assert(values.size() >= distances.size());
  const int count = static_cast<int>(distances.size());
  const int whole = count / lanes::kCount * lanes::kCount;
  bool exact = TabulatedEach(samples_.data(), steps_.data(), distances.data(), whole, values.data(), kExactBelow);
  if (whole < count) {
    float padded[lanes::kCount], tail[lanes::kCount];
    std::fill(std::copy(distances.begin() + whole, distances.end(), padded), std::end(padded), 1.0f);
    exact |= TabulatedEach(samples_.data(), steps_.data(), padded, lanes::kCount, tail, kExactBelow);
    std::copy(tail, tail + (count - whole), values.begin() + whole);
  }
  if (!exact) return;  // only distances near the centre take the exact curve
  for (size_t i = 0; i < distances.size(); ++i)
    if (distances[i] < kExactBelow) values[i] = BrushFalloff(strength_, softness_, distances[i]);
}
