// A warp stroke across a torus of 100,000 quads: twenty lines of a stroke, each casting its brush point
// at the mesh, making its dabs and rebuilding once.
#include <benchmark/benchmark.h>

#include "bench/program_wiring.h"
#include "bench/qmesh_bench_meshes.h"
#include "modelling/qmesh/qmesh.h"

namespace {

void BM_WarpStrokeTorus100k(benchmark::State& state) {
  ProgramWiring();
  QMesh mesh;
  mesh.Tables() = bench_meshes::Torus(400, 250);
  mesh.Rebuild();
  const QMeshTables start = mesh.Tables();
  constexpr int kLines = 20;
  for (auto _ : state) {
    state.PauseTiming();
    mesh.Tables() = start;
    state.ResumeTiming();
    // Seen from above, across the near side of the ring.
    mesh.SetRayOrigin({0, 10, 0});
    QMesh::StartWarpStroke();
    for (int line = 0; line <= kLines; ++line)
      mesh.WarpLine(WarpKind::Add, {-0.5f + static_cast<float>(line) / kLines, 0.3f, 1.0f}, 0.1f,
                    StartingBrush(BrushFamily::Warp));
    benchmark::DoNotOptimize(mesh.GetTriangleCount());
  }
  state.counters["quads"] = mesh.Tables().FaceCount();
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WarpStrokeTorus100k)->Unit(benchmark::kMillisecond);

}  // namespace
