// Ray casting: building the triangle octree and its nearest-hit and any-hit queries on one thread, side by
// side with Embree 3 (when it was found) on the same torus and the same rays; the "hits" counters show both
// find the same hits. Tori of 100k and 1M triangles; coherent rays from a 1024 x 1024 pinhole camera, and as
// many incoherent rays from a sphere around the torus towards random points of its box. The octree's
// triangles are double-sided, as Embree's are.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/torus_mesh.h"
#include "modelling/raycast/mesh_feeders.h"
#include "modelling/raycast/triangle_octree.h"

#ifdef KELPA_HAVE_EMBREE
#include "bench/embree_scene.h"
#endif

namespace {

// The camera image side. The random ray set uses the same count, kImageSize squared, which is
// 1,048,576 rays.
constexpr int kImageSize = 1024;

// Parallel arrays: origins[i] and directions[i] form ray i.
struct Rays {
  std::vector<Vec3> origins, directions;
};

// A pinhole camera above and in front of the torus, the whole torus in view.
Rays CameraRays() {
  Rays rays;
  const Vec3 eye{0, 2.2f, -3.2f};
  const Vec3 forward{0, -0.566f, 0.824f}, right{1, 0, 0}, up{0, 0.824f, 0.566f};
  for (int y = 0; y < kImageSize; ++y) {
    for (int x = 0; x < kImageSize; ++x) {
      // The sample sits at the pixel centre, with u and v in (-0.5, 0.5) and v flipped so row 0 is
      // at the top. For x = 0, u = 0.5 / 1024 - 0.5, about -0.4995. Directions are not normalised.
      const float u = (static_cast<float>(x) + 0.5f) / kImageSize - 0.5f;
      const float v = 0.5f - (static_cast<float>(y) + 0.5f) / kImageSize;
      rays.origins.push_back(eye);
      rays.directions.push_back(forward + right * (1.0f * u) + up * (1.0f * v));
    }
  }
  return rays;
}

// From random points of a sphere of radius 3 towards random points of the torus's box.
Rays RandomRays() {
  Rays rays;
  // The fixed seed makes the same rays on every run. This keeps the octree and Embree "hits"
  // counters comparable.
  std::mt19937 random(15);
  std::uniform_real_distribution<float> unit(-1, 1);
  const float reach = kMajorRadius + kMinorRadius;
  for (int i = 0; i < kImageSize * kImageSize; ++i) {
    Vec3 p;
    // Rejection sampling keeps points inside the unit ball but outside radius 0.1 (squared 0.01).
    // The normalisation below therefore never divides by a tiny length, and it scales each point
    // onto the sphere of radius 3.
    do p = {unit(random), unit(random), unit(random)};
    while (p.x * p.x + p.y * p.y + p.z * p.z > 1 || p.x * p.x + p.y * p.y + p.z * p.z < 0.01f);
    const Vec3 origin = p * (3 / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    // reach is 1 + 0.35 = 1.35, so targets fill the box from -1.35 to 1.35 in x and z and from
    // -0.35 to 0.35 in y. The direction is left unnormalised, with its length equal to the
    // distance to the target.
    const Vec3 target{unit(random) * reach, unit(random) * kMinorRadius, unit(random) * reach};
    rays.origins.push_back(origin);
    rays.directions.push_back(target - origin);
  }
  return rays;
}

// Each torus is built once per triangle count and cached. std::map keeps the returned references
// valid while other entries are added. For 100,000 triangles: 200 sides and 100000 / 400 = 250
// rings. For 1,000,000: 500 sides and 1000 rings.
const GeometryBuffer& TorusOf(int64_t triangles) {
  static std::map<int64_t, GeometryBuffer> tori;
  auto it = tori.find(triangles);
  if (it == tori.end()) {
    const int sides = triangles >= 1000000 ? 500 : 200;
    it = tori.emplace(triangles, Torus(static_cast<int>(triangles / (2 * sides)), sides)).first;
  }
  return it->second;
}

const Rays& RaysOf(bool coherent) {
  // Both ray sets are built together on the first call, whichever one is asked for.
  static const Rays camera = CameraRays(), scattered = RandomRays();
  return coherent ? camera : scattered;
}

std::unique_ptr<TriangleOctree> BuildOctree(const GeometryBuffer& mesh) {
  auto tree = std::make_unique<TriangleOctree>();
  // Build is called only after every triangle has been appended.
  AppendMesh(*tree, mesh, true);
  tree->Build();
  return tree;
}

TriangleOctree& OctreeOf(int64_t triangles) {
  static std::map<int64_t, std::unique_ptr<TriangleOctree>> trees;
  // operator[] inserts an empty pointer for a new count. The tree is then built once and reused,
  // so query benchmarks never time a build.
  auto& tree = trees[triangles];
  if (!tree) tree = BuildOctree(TorusOf(triangles));
  return *tree;
}

// Arguments: triangles, coherent (1) or random (0) rays.
void BM_OctreeBuild(benchmark::State& state) {
  const GeometryBuffer& mesh = TorusOf(state.range(0));
  // The returned pointer is destroyed at the end of each iteration, so freeing the tree is timed
  // along with building it.
  for (auto _ : state) benchmark::DoNotOptimize(BuildOctree(mesh));
  state.counters["triangles"] = static_cast<double>(mesh.GetTriangleCount());
}

void OctreeQueries(benchmark::State& state, bool nearest) {
  TriangleOctree& tree = OctreeOf(state.range(0));
  const Rays& rays = RaysOf(state.range(1) != 0);
  // The counter is shared by both query benchmarks and every run, so each query in the process
  // gets a new number, starting at 1.
  static uint64_t number = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    RayHit hit;
    for (size_t i = 0; i < rays.origins.size(); ++i)
      hits +=
          tree.RayQuery({rays.origins[i], rays.directions[i], ray_mask::kCamera, ++number}, nearest ? &hit : nullptr);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.origins.size()));
  // Only the last iteration's hits are reported. Each iteration casts the same rays.
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_OctreeNearest(benchmark::State& state) { OctreeQueries(state, true); }
void BM_OctreeAnyHit(benchmark::State& state) { OctreeQueries(state, false); }

BENCHMARK(BM_OctreeBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeNearest)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeAnyHit)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_EMBREE

RTCScene EmbreeOf(int64_t triangles) {
  static std::map<int64_t, RTCScene> scenes;
  auto& scene = scenes[triangles];
  // A null scene handle marks a triangle count not yet built. Each count's scene is then built
  // once and reused by both query benchmarks.
  if (!scene) scene = BuildEmbree({&TorusOf(triangles)});
  return scene;
}

void BM_EmbreeBuild(benchmark::State& state) {
  const GeometryBuffer& mesh = TorusOf(state.range(0));
  for (auto _ : state) {
    // The scene is built and released inside the timed loop, so release time is counted too.
    RTCScene scene = BuildEmbree({&mesh});
    benchmark::DoNotOptimize(scene);
    rtcReleaseScene(scene);
  }
  state.counters["triangles"] = static_cast<double>(mesh.GetTriangleCount());
}

void BM_EmbreeNearest(benchmark::State& state) {
  RTCScene scene = EmbreeOf(state.range(0));
  const Rays& rays = RaysOf(state.range(1) != 0);
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (size_t i = 0; i < rays.origins.size(); ++i) {
      RTCRayHit rayHit{};
      rayHit.ray = EmbreeRay(rays.origins[i], rays.directions[i]);
      // The geometry id starts as invalid. A hit is recognised when rtcIntersect1 writes a real
      // geometry id over it.
      rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(scene, &context, &rayHit);
      hits += rayHit.hit.geomID != RTC_INVALID_GEOMETRY_ID;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.origins.size()));
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_EmbreeAnyHit(benchmark::State& state) {
  RTCScene scene = EmbreeOf(state.range(0));
  const Rays& rays = RaysOf(state.range(1) != 0);
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (size_t i = 0; i < rays.origins.size(); ++i) {
      RTCRay ray = EmbreeRay(rays.origins[i], rays.directions[i]);
      rtcOccluded1(scene, &context, &ray);
      // Embree 3's rtcOccluded1 sets tfar to negative infinity when the ray is blocked, so a
      // negative tfar counts as a hit.
      hits += ray.tfar < 0;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.origins.size()));
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(BM_EmbreeBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeNearest)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbreeAnyHit)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);

#endif

}  // namespace
