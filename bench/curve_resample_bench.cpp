// Resampling a long drawn stroke: 100k uneven points to an even spacing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "modelling/curves/curve.h"

namespace {

Curve Spiral(int count) {
  Curve c;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) * 0.001f;
    // The step varies along the curve so the resampler must cross segments unevenly.
    c.AddPoint({std::cos(t * t) * (1 + t), std::sin(t * t) * (1 + t), t});
  }
  return c;
}

void BM_Resample100k(benchmark::State& state) {
  const Curve stroke = Spiral(100000);
  const int target = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Curve c = stroke;
    c.Resample(target);
    benchmark::DoNotOptimize(c.GetPoint(target / 2));
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Resample100k)->Arg(128)->Arg(100000);

}  // namespace
