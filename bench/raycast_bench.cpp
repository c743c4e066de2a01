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
#include <numbers>
#include <random>
#include <vector>

#include "modelling/raycast/mesh_feeders.h"
#include "modelling/raycast/triangle_octree.h"

#ifdef KELPA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

constexpr int kImageSize = 1024;
constexpr float kMajorRadius = 1, kMinorRadius = 0.35f;

// A closed torus about the y axis with faces wound outwards: rings x sides quads, two triangles each.
GeometryBuffer Torus(int rings, int sides) {
  GeometryBuffer mesh;
  mesh.Allocate(rings * sides, 2 * rings * sides);
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  for (int r = 0; r < rings; ++r) {
    const float a = kTurn * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < sides; ++s) {
      const float b = kTurn * static_cast<float>(s) / static_cast<float>(sides);
      GeometryVertex v;
      const Vec3 out{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
      v.position = Vec3{std::cos(a) * kMajorRadius, 0, std::sin(a) * kMajorRadius} + out * kMinorRadius;
      v.normal = out;
      v.u2 = static_cast<float>(r) / static_cast<float>(rings);
      v.v2 = static_cast<float>(s) / static_cast<float>(sides);
      mesh.AddVertex(v);
    }
  }
  const auto index = [&](int r, int s) { return (r % rings) * sides + (s % sides); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) mesh.AddQuad(index(r, s), index(r, s + 1), index(r + 1, s), index(r + 1, s + 1));
  return mesh;
}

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
  std::mt19937 random(15);
  std::uniform_real_distribution<float> unit(-1, 1);
  const float reach = kMajorRadius + kMinorRadius;
  for (int i = 0; i < kImageSize * kImageSize; ++i) {
    Vec3 p;
    do p = {unit(random), unit(random), unit(random)};
    while (p.x * p.x + p.y * p.y + p.z * p.z > 1 || p.x * p.x + p.y * p.y + p.z * p.z < 0.01f);
    const Vec3 origin = p * (3 / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    const Vec3 target{unit(random) * reach, unit(random) * kMinorRadius, unit(random) * reach};
    rays.origins.push_back(origin);
    rays.directions.push_back(target - origin);
  }
  return rays;
}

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
  static const Rays camera = CameraRays(), scattered = RandomRays();
  return coherent ? camera : scattered;
}

std::unique_ptr<TriangleOctree> BuildOctree(const GeometryBuffer& mesh) {
  auto tree = std::make_unique<TriangleOctree>();
  AppendMesh(*tree, mesh, true);
  tree->Build();
  return tree;
}

TriangleOctree& OctreeOf(int64_t triangles) {
  static std::map<int64_t, std::unique_ptr<TriangleOctree>> trees;
  auto& tree = trees[triangles];
  if (!tree) tree = BuildOctree(TorusOf(triangles));
  return *tree;
}

// Arguments: triangles, coherent (1) or random (0) rays.
void BM_OctreeBuild(benchmark::State& state) {
  const GeometryBuffer& mesh = TorusOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BuildOctree(mesh));
  state.counters["triangles"] = static_cast<double>(mesh.GetTriangleCount());
}

void OctreeQueries(benchmark::State& state, bool nearest) {
  TriangleOctree& tree = OctreeOf(state.range(0));
  const Rays& rays = RaysOf(state.range(1) != 0);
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
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_OctreeNearest(benchmark::State& state) { OctreeQueries(state, true); }
void BM_OctreeAnyHit(benchmark::State& state) { OctreeQueries(state, false); }

BENCHMARK(BM_OctreeBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeNearest)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeAnyHit)->ArgsProduct({{100000, 1000000}, {1, 0}})->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_EMBREE

// One device on one thread, like the octree; scenes are released with it at exit.
RTCDevice EmbreeDevice() {
  static RTCDevice device = rtcNewDevice("threads=1");
  return device;
}

RTCScene BuildEmbree(const GeometryBuffer& mesh) {
  RTCScene scene = rtcNewScene(EmbreeDevice());
  RTCGeometry geometry = rtcNewGeometry(EmbreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
  auto* vertices =
      static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                  3 * sizeof(float), static_cast<size_t>(mesh.GetVertexCount())));
  for (const GeometryVertex& v : mesh.Vertices()) {
    *vertices++ = v.position.x;
    *vertices++ = v.position.y;
    *vertices++ = v.position.z;
  }
  auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                 3 * sizeof(uint32_t),
                                                                 static_cast<size_t>(mesh.GetTriangleCount())));
  for (const GeometryTriangle& t : mesh.Triangles())
    for (int k = 0; k < 3; ++k) *indices++ = static_cast<uint32_t>(t.index[k]);
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(scene, geometry);
  rtcReleaseGeometry(geometry);
  rtcCommitScene(scene);
  return scene;
}

RTCScene EmbreeOf(int64_t triangles) {
  static std::map<int64_t, RTCScene> scenes;
  auto& scene = scenes[triangles];
  if (!scene) scene = BuildEmbree(TorusOf(triangles));
  return scene;
}

RTCRay EmbreeRay(const Vec3& origin, const Vec3& direction) {
  RTCRay ray{};
  ray.org_x = origin.x;
  ray.org_y = origin.y;
  ray.org_z = origin.z;
  ray.dir_x = direction.x;
  ray.dir_y = direction.y;
  ray.dir_z = direction.z;
  ray.tnear = 0;
  ray.tfar = INFINITY;
  ray.mask = 0xFFFFFFFF;
  return ray;
}

void BM_EmbreeBuild(benchmark::State& state) {
  const GeometryBuffer& mesh = TorusOf(state.range(0));
  for (auto _ : state) {
    RTCScene scene = BuildEmbree(mesh);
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
