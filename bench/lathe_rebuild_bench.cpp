// Rebuilding lathes (one at resolution 256 from a 1,000-point profile; a scene of 1,000), each against
// merely writing the same number of vertices into a geometry buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/program_wiring.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/threads/parallel_bands.h"

namespace {

// A vase-like profile of `count` points from (0.2, 0) up to (0.3, 3).
Curve Profile(int count) {
  Curve c;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    c.AddPoint({0.2f + 0.6f * std::sin(t * 3.1415927f) + 0.1f * t, 3 * t, 0});
  }
  return c;
}

std::unique_ptr<LatheItem> MakeLathe(const Curve& profile, int resolution) {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(resolution);
  EditCurve::SetStrokeSmoothing(false);
  lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
  return lathe;
}

// The baseline: the same number of vertices written into a geometry buffer, nothing computed.
void WriteVertices(GeometryBuffer& buffer, int count) {
  buffer.Allocate(count, 0);
  GeometryVertex v;
  for (int i = 0; i < count; ++i) {
    v.position.x = static_cast<float>(i);
    buffer.AddVertex(v);
  }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration rebuilds the lathe, then writes as many vertices into a buffer; the counter
// `ratio_to_writing` is the rebuild's time over the writing's, with a target within 3. Rebuilds split
// their loops over the processor's threads (`threads` counts them).
void BM_LatheRebuild256(benchmark::State& state) {
  ProgramWiring();
  auto lathe = MakeLathe(Profile(1000), 256);
  GeometryBuffer buffer;
  double rebuildTime = 0, writeTime = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    lathe->SetChanged(true);
    lathe->Rebuild();
    benchmark::DoNotOptimize(lathe->GetVertexCount());
    rebuildTime += Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    WriteVertices(buffer, lathe->GetVertexCount());
    benchmark::DoNotOptimize(buffer.GetVertexCount());
    writeTime += Seconds(std::chrono::steady_clock::now() - start);
  }
  state.counters["vertices"] = lathe->GetVertexCount();
  state.counters["ratio_to_writing"] = rebuildTime / writeTime;
  state.counters["threads"] =
      static_cast<double>(BandCount(static_cast<size_t>(lathe->GetVertexCount()), kVerticesPerBand));
  state.SetItemsProcessed(state.iterations() * lathe->GetVertexCount());
}
BENCHMARK(BM_LatheRebuild256)->Unit(benchmark::kMillisecond);

void BM_WriteVerticesOfLathe256(benchmark::State& state) {
  ProgramWiring();
  const int count = MakeLathe(Profile(1000), 256)->GetVertexCount();
  GeometryBuffer buffer;
  for (auto _ : state) {
    WriteVertices(buffer, count);
    benchmark::DoNotOptimize(buffer.GetVertexCount());
  }
  state.counters["vertices"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteVerticesOfLathe256)->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<LatheItem>> Scene1000() {
  std::vector<std::unique_ptr<LatheItem>> scene;
  for (int i = 0; i < 1000; ++i) scene.push_back(MakeLathe(Profile(50 + i % 50), 32));
  return scene;
}

void BM_SceneOf1000LathesRebuild(benchmark::State& state) {
  ProgramWiring();
  auto scene = Scene1000();
  int vertices = 0;
  for (const auto& lathe : scene) vertices += lathe->GetVertexCount();
  for (auto _ : state) {
    for (auto& lathe : scene) {
      lathe->SetChanged(true);
      lathe->Rebuild();
    }
    benchmark::DoNotOptimize(scene.front()->GetVertexCount());
  }
  state.counters["vertices"] = vertices;
  state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_SceneOf1000LathesRebuild)->Unit(benchmark::kMillisecond);

void BM_WriteVerticesOfScene1000(benchmark::State& state) {
  ProgramWiring();
  std::vector<int> counts;
  for (const auto& lathe : Scene1000()) counts.push_back(lathe->GetVertexCount());
  std::vector<GeometryBuffer> buffers(counts.size());
  int vertices = 0;
  for (int c : counts) vertices += c;
  for (auto _ : state) {
    for (size_t i = 0; i < counts.size(); ++i) WriteVertices(buffers[i], counts[i]);
    benchmark::DoNotOptimize(buffers.front().GetVertexCount());
  }
  state.counters["vertices"] = vertices;
  state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_WriteVerticesOfScene1000)->Unit(benchmark::kMillisecond);

}  // namespace
