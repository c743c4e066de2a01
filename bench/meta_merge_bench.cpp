// Meta-Merge at 8 divisions of a scene of ten lathes into one quad mesh: the time, and the process's peak
// resident memory afterwards (the grid alone is 16 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "bench/program_wiring.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/surface_items/surface_items.h"

namespace {

// Ten balls of radius 1 in a row, under a quad mesh that is selected.
struct TenLathes {
  TenLathes() {
    auto made = std::make_unique<QMesh>();
    target = made.get();
    scene.SetSelected(scene.AddObject(std::move(made)));
    EditCurve::SetStrokeSmoothing(false);
    for (int i = 0; i < 10; ++i) {
      Curve profile;
      for (int k = 0; k <= 64; ++k) {
        const float t = 3.1415927f * (static_cast<float>(k) / 64 - 0.5f);
        profile.AddPoint({2.5f * static_cast<float>(i) + std::cos(t), std::sin(t), 0});
      }
      auto lathe = std::make_unique<LatheItem>();
      lathe->GetMesh()->SetResolution(64);
      lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
      lathe->Rebuild();
      lathe->SetParentNumber(target->GetItemNumber());
      scene.AddObject(std::move(lathe));
    }
    EditCurve::SetStrokeSmoothing(true);
    scene.RebuildGroupTree();
  }
  ~TenLathes() { scene.DeleteAllObjects(); }

  SceneItems& scene = ProgramWiring().items;
  QMesh* target = nullptr;
};

void BM_MetaMergeTenLathes8Divisions(benchmark::State& state) {
  TenLathes lathes;
  int triangles = 0;
  for (int i = 1; i < lathes.scene.GetObjectCount(); ++i) triangles += lathes.scene.GetObject(i)->GetTriangleCount();
  std::ostringstream log;
  for (auto _ : state) {
    const Status merged = lathes.target->MetaMergeChildren(8, log);
    benchmark::DoNotOptimize(merged.ok());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["source_triangles"] = triangles;
  state.counters["faces"] = lathes.target->Tables().FaceCount();
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MetaMergeTenLathes8Divisions)->Unit(benchmark::kMillisecond);

}  // namespace
