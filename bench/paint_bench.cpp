// Painting: a 100-dab stroke of size 32 on a 1024 x 1024 map against touching the same texels once; normal
// and curvature maps at 1024 x 1024; the refresh after painting a displacement map on a surface of
// resolution 64 (which must stay under a frame at 60 Hz per stroke point).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/program_wiring.h"
#include "modelling/painting/surface_sampler.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/math/run_time_rand.h"
#include "render/painting/dabs.h"
#include "render/painting/stroke_spacing.h"
#include "render/painting/surface_maps.h"
#include "tests/support/fake_texture_names.h"

namespace {

constexpr int kMapSide = 1024;
constexpr float kBrushSize = 32;

// A map of grey noise, so every dab has bytes to move towards its colour or its neighbours.
struct Map {
  Map() : texels(size_t(kMapSide) * kMapSide) {
    uint32_t state = 12345;
    for (uint32_t& texel : texels) {
      state = state * 1664525u + 1013904223u;
      texel = 0xFF000000u | (state >> 24) * 0x010101u;
    }
    original = texels;
  }
  PaintPixels Pixels() { return {reinterpret_cast<uint8_t*>(texels.data()), kMapSide, kMapSide, kMapSide * 4}; }
  // Back to the noise between timed strokes.
  void Restore(benchmark::State& state) {
    state.PauseTiming();
    texels = original;
    state.ResumeTiming();
  }
  std::vector<uint32_t> texels, original;
};

// The dab centres of a stroke laid as the paint box lays it: spacing size 0.02 / width, 100 dabs.
std::vector<TexturePoint> StrokeDabs() {
  StrokeSpacing spacing;
  spacing.Restart(kBrushSize * 0.02f / kMapSide);
  std::vector<TexturePoint> dabs;
  const float length = spacing.Spacing() * 99.5f;
  spacing.Run({0.3f, 0.4f}, {0.3f + length * 0.8f, 0.4f + length * 0.6f}, [&](TexturePoint p) { dabs.push_back(p); });
  return dabs;
}

void BM_PaintStroke100Dabs(benchmark::State& state) {
  ProgramWiring();
  Map map;
  const PaintPixels pixels = map.Pixels();
  const DabTarget target{pixels, PaintRegion::Whole(pixels), {}};
  const std::vector<TexturePoint> dabs = StrokeDabs();
  const DabBrush brush({1, kBrushSize, 0.5f});
  platform::SeedRand(1);
  for (auto _ : state) {
    for (const TexturePoint& p : dabs) PaintDab(target, brush, {255, 0, 0}, p);
    benchmark::DoNotOptimize(map.texels.data());
    map.Restore(state);
  }
  state.counters["dabs"] = double(dabs.size());
}
BENCHMARK(BM_PaintStroke100Dabs)->Unit(benchmark::kMicrosecond);

void BM_SmoothStroke100Dabs(benchmark::State& state) {
  ProgramWiring();
  Map map;
  const PaintPixels pixels = map.Pixels();
  const DabTarget target{pixels, PaintRegion::Whole(pixels), {}};
  const std::vector<TexturePoint> dabs = StrokeDabs();
  const DabBrush brush({1, kBrushSize, 0.5f});
  platform::SeedRand(1);
  for (auto _ : state) {
    for (const TexturePoint& p : dabs) SmoothDab(target, brush, p);
    benchmark::DoNotOptimize(map.texels.data());
    map.Restore(state);
  }
}
BENCHMARK(BM_SmoothStroke100Dabs)->Unit(benchmark::kMicrosecond);

// The floor: every texel of every dab's square read and written once, with nothing computed.
void BM_TouchTheStrokesTexelsOnce(benchmark::State& state) {
  ProgramWiring();
  Map map;
  const std::vector<TexturePoint> dabs = StrokeDabs();
  const int extent = static_cast<int>(std::floor(kBrushSize * 0.5f + 2));
  for (auto _ : state) {
    for (const TexturePoint& p : dabs) {
      const int cx = static_cast<int>(std::floor(p.u * kMapSide)), cy = static_cast<int>(std::floor(p.v * kMapSide));
      for (int y = cy - extent; y < cy + extent; ++y)
        for (int x = cx - extent; x < cx + extent; ++x) map.texels[size_t(y) * kMapSide + size_t(x)] ^= 0x00010101;
    }
    benchmark::DoNotOptimize(map.texels.data());
    map.Restore(state);
  }
}
BENCHMARK(BM_TouchTheStrokesTexelsOnce)->Unit(benchmark::kMicrosecond);

std::unique_ptr<LatheItem> MakeLathe(int resolution) {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(resolution);
  EditCurve::SetStrokeSmoothing(false);
  Curve profile;
  for (int i = 0; i <= 100; ++i) {
    const float t = static_cast<float>(i) / 100;
    profile.AddPoint({0.2f + 0.6f * std::sin(t * 3.1415927f), 3 * t, 0});
  }
  lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
  return lathe;
}

// A whole 1024² map made from the lathe's surface by one of the surface maps.
void BM_SurfaceMap1024(benchmark::State& state, void (*make)(const PaintPixels&, const SurfaceSampler&)) {
  const std::unique_ptr<LatheItem> lathe = MakeLathe(64);
  const GridSurfaceSampler sampler(lathe->Surface());
  Map map;
  for (auto _ : state) {
    make(map.Pixels(), sampler);
    benchmark::DoNotOptimize(map.texels.data());
  }
  state.SetItemsProcessed(state.iterations() * kMapSide * kMapSide);
}
BENCHMARK_CAPTURE(BM_SurfaceMap1024, NormalMap, &NormalMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurfaceMap1024, CurvatureMap, &CurvatureMap)->Unit(benchmark::kMillisecond);

// The expensive part of the paint box's refresh after a stroke point on the Kelpa Map: the object's
// display mesh rebuilt over its painted displacement map.
void BM_DisplacementRefreshResolution64(benchmark::State& state) {
  ProgramWiring();
  platform::PresentParameters params;
  params.backBufferWidth = params.backBufferHeight = 16;
  const platform::RefPtr<platform::Device> device = platform::CreateNullDevice(params).value();
  FakeTextureNames names;
  names.Put(0, "?0,Clone?maps\\defaultkelpa.jpg.BMP", MakeTestTexture(*device, 1024, 1024, [](uint32_t x, uint32_t y) {
              return 0xFF000000u | ((x ^ y) & 0xFF);
            }));
  const std::unique_ptr<LatheItem> lathe = MakeLathe(64);
  lathe->EnableDisplacementMap();
  lathe->GetMesh()->SetResolution(64);
  lathe->SetChanged(true);
  lathe->Rebuild();
  for (auto _ : state) {
    lathe->Rebuild();
    benchmark::DoNotOptimize(lathe->GetVertexCount());
  }
  state.counters["vertices"] = lathe->GetVertexCount();
}
BENCHMARK(BM_DisplacementRefreshResolution64)->Unit(benchmark::kMillisecond);

}  // namespace
