// The raytracer's full job with default options (quick render, smoothing, adaptive render of at most 64
// samples, the ray-cast scene built afresh) at 256 x 256 and 512 x 512, on one worker thread under the
// progress dialog of a headless host, over a torus of 100k triangles on a ground square. Beside it, the very
// rays such a job casts (camera and shadow rays, recorded once) cast again by the octree alone and by Embree 3
// (when it was found) in the same run: the job's wall time less the octree's is the share spent outside ray
// casting.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/torus_mesh.h"
#include "core/progress_dialog.h"
#include "modelling/raycast/octree_machine.h"
#include "modelling/raycast/ray_counters.h"
#include "platform/gfx/memory_resources.h"
#include "platform/host/headless/headless_host.h"
#include "platform/math/matrix.h"
#include "render/raytracer/render_job.h"

#ifdef KELPA_HAVE_EMBREE
#include "bench/embree_scene.h"
#include "bench/program_wiring.h"
#endif

namespace {

constexpr int kRings = 250, kSides = 200;  // 100k triangles

const GeometryBuffer& TorusMesh() {
  static const GeometryBuffer torus = Torus(kRings, kSides);
  return torus;
}

// A square of half-size 3 just under the torus, facing up.
const GeometryBuffer& Ground() {
  static const GeometryBuffer ground = [] {
    GeometryBuffer mesh;
    mesh.Allocate(4, 2);
    for (const Vec3& p : {Vec3{-3, -0.4f, -3}, Vec3{3, -0.4f, -3}, Vec3{-3, -0.4f, 3}, Vec3{3, -0.4f, 3}}) {
      GeometryVertex v;
      v.position = p;
      mesh.AddVertex(v);
    }
    mesh.AddQuad(0, 2, 1, 3);
    return mesh;
  }();
  return ground;
}

RenderScene Scene() {
  RenderScene scene;
  scene.meshes.push_back({TorusMesh(), false});
  scene.meshes.push_back({Ground(), false});
  scene.camera = CameraFrame{platform::MatrixLookAtLH({0, 2.2f, -3.2f}, {0, 0, 0}, {0, 1, 0}), 1.4f};
  return scene;
}

platform::RefPtr<platform::MemoryTexture> Canvas(int size) {
  auto texture = platform::RefPtr<platform::MemoryTexture>::Adopt(new platform::MemoryTexture);
  texture->Allocate(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1, 0, platform::Format::A8R8G8B8,
                    platform::Pool::Managed);
  return texture;
}

// Argument: the image's side.
void BM_RaytraceJob(benchmark::State& state) {
  ProgramWiring();
  const int size = static_cast<int>(state.range(0));
  std::ostringstream log, diagnostics;
  platform::headless::HeadlessHost host({}, log);
  uint64_t rays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto texture = Canvas(size);
    TextureCanvas canvas(*texture);
    KeptRenderState kept;
    RenderJob job(kept, RenderOptions{}, Scene(), canvas, RenderImage(size, size), diagnostics);
    CProgressDlg dialog(host, job, "Rendering...", true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(dialog.DoModal());
    rays += g_rayCounters.rays;
  }
  state.counters["rays"] = benchmark::Counter(static_cast<double>(rays) / static_cast<double>(state.iterations()));
  state.counters["rays/s"] = benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}

// Passes the queries on and keeps every ray.
class RecordingCell : public RayCell {
 public:
  explicit RecordingCell(RayCell& inner) : inner_(inner) {}
  bool RayQuery(const QueryRay& ray, RayHit* hit) override {
    rays.push_back(ray);
    return inner_.RayQuery(ray, hit);
  }
  bool LinearQuery(const QueryRay& ray, RayHit* hit) override { return inner_.LinearQuery(ray, hit); }
  std::vector<QueryRay> rays;

 private:
  RayCell& inner_;
};

class Unwatched : public PassProgress {
 public:
  bool Cancelled() override { return false; }
  void Report(const std::string&, int) override {}
  void RowsWritten(int, int) override {}
};

OctreeMachine& SceneMachine() {
  static const std::unique_ptr<OctreeMachine> machine = [] {
    auto built = std::make_unique<OctreeMachine>();
    for (const MeshCopy& mesh : Scene().meshes) built->AppendMesh(mesh.geometry, mesh.doubleSided);
    built->BuildTree();
    return built;
  }();
  return *machine;
}

// The rays the job's passes cast at an image of this side.
const std::vector<QueryRay>& JobRays(int size) {
  static std::map<int, std::vector<QueryRay>> recorded;
  auto& rays = recorded[size];
  if (rays.empty()) {
    RecordingCell cell(SceneMachine());
    const RenderScene scene = Scene();
    const ImagePlane plane = ImagePlane::FromView(scene.camera->view, scene.camera->p).value();
    LightingTerms terms;
    RayNumbers numbers;
    Shader shader(cell, scene.light, terms, 1e-3f, g_randomMT, numbers);
    const Lens lens;
    CameraSampler sampler(cell, plane, lens, shader, g_randomMT, numbers);
    RenderImage image(size, size);
    Unwatched progress;
    QuickRender(image, sampler, progress);
    Smooth(image, progress);
    Render(image, sampler, {true, 64, MakeSampleGrid(64)}, progress);
    rays = std::move(cell.rays);
  }
  return rays;
}

void BM_OctreeJobRays(benchmark::State& state) {
  ProgramWiring();
  const std::vector<QueryRay>& rays = JobRays(static_cast<int>(state.range(0)));
  OctreeMachine& machine = SceneMachine();
  uint64_t number = 1ull << 40, hits = 0;
  for (auto _ : state) {
    hits = 0;
    RayHit hit;
    for (QueryRay ray : rays) {
      ray.number = ++number;
      hits += machine.RayQuery(ray, &hit);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
  state.counters["rays"] = static_cast<double>(rays.size());
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(BM_RaytraceJob)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OctreeJobRays)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_EMBREE

void BM_EmbreeJobRays(benchmark::State& state) {
  ProgramWiring();
  const std::vector<QueryRay>& rays = JobRays(static_cast<int>(state.range(0)));
  static RTCScene scene = BuildEmbree({&TorusMesh(), &Ground()});
  uint64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (const QueryRay& ray : rays) {
      RTCRayHit rayHit{};
      rayHit.ray = EmbreeRay(ray.origin, ray.direction);
      rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(scene, &context, &rayHit);
      hits += rayHit.hit.geomID != RTC_INVALID_GEOMETRY_ID;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
  state.counters["rays"] = static_cast<double>(rays.size());
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(BM_EmbreeJobRays)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
