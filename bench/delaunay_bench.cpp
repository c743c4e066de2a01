// Delaunay triangulation of 100k and 1M random points in the unit square: the mesher against CGAL's
// Delaunay_triangulation_2 (exact predicates, inexact constructions) on the same points in the same run,
// when CGAL is installed. And 5,000 mesh points on a sphere (plain, and folded) added one at a time, each
// followed by the triangulation the "AddMeshPoint" command asks for, against the same points triangulated
// at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "bench/program_wiring.h"
#include "modelling/delaunay/delaunay_mesher.h"
#include "modelling/meshpoints/mesh_points.h"
#include "tests/support/mesh_point_helpers.h"

#ifdef KELPA_HAVE_CGAL
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

// The same seeded points for every benchmark of one size.
const std::vector<Point2>& RandomPoints(int count) {
  static std::map<int, std::vector<Point2>> made;
  std::vector<Point2>& points = made[count];
  if (points.empty()) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points.push_back({unit(random), unit(random)});
  }
  return points;
}

void BM_Mesher(benchmark::State& state) {
  ProgramWiring();
  const std::vector<Point2>& points = RandomPoints(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DelaunayMesher mesher;
    mesher.Begin({-6, -6}, {10, -1}, {-1, 10});
    benchmark::DoNotOptimize(mesher.InsertAll(points));
    benchmark::DoNotOptimize(mesher.TriangleCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Mesher)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Seconds to triangulate the points at once on the surface: the best of a few runs.
double SecondsAtOnce(const std::vector<Point2>& points, const SurfaceObject& surface) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    MeshPoints mesh;
    for (const Point2& p : points) mesh.AddMeshPoint(p.x, p.y);
    const auto start = std::chrono::steady_clock::now();
    mesh.Triangulate(surface);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The sphere, folded when the second argument is 1: every point then has a mirror-image vertex and every
// face a mirror-image face too.
std::unique_ptr<LatheItem> SphereOf(const benchmark::State& state) { return SphereLathe(state.range(1) != 0); }

void BM_MeshPointsAtOnce(benchmark::State& state) {
  ProgramWiring();
  const std::vector<Point2>& points = RandomPoints(static_cast<int>(state.range(0)));
  const auto lathe = SphereOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    MeshPoints mesh;
    for (const Point2& p : points) mesh.AddMeshPoint(p.x, p.y);
    state.ResumeTiming();
    mesh.Triangulate(lathe->Surface());
    benchmark::DoNotOptimize(mesh.GetFaceCount());
  }
}
BENCHMARK(BM_MeshPointsAtOnce)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

// The counter "x_at_once" is the whole run's time over the time of triangulating the points at once.
void BM_MeshPointsOneAtATime(benchmark::State& state) {
  ProgramWiring();
  const std::vector<Point2>& points = RandomPoints(static_cast<int>(state.range(0)));
  const auto lathe = SphereOf(state);
  double seconds = 0;
  for (auto _ : state) {
    MeshPoints mesh;
    const auto start = std::chrono::steady_clock::now();
    for (const Point2& p : points) {
      mesh.AddMeshPoint(p.x, p.y);
      mesh.Triangulate(lathe->Surface());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(mesh.GetFaceCount());
  }
  state.counters["x_at_once"] =
      seconds / static_cast<double>(state.iterations()) / SecondsAtOnce(points, lathe->Surface());
}
BENCHMARK(BM_MeshPointsOneAtATime)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

void BM_Cgal(benchmark::State& state) {
  ProgramWiring();
  std::vector<Kernel::Point_2> points;
  for (const Point2& p : RandomPoints(static_cast<int>(state.range(0)))) points.emplace_back(p.x, p.y);
  for (auto _ : state) {
    // Inserting a range sorts the points along a space-filling curve first, as InsertAll does.
    CGAL::Delaunay_triangulation_2<Kernel> triangulation;
    triangulation.insert(points.begin(), points.end());
    benchmark::DoNotOptimize(triangulation.number_of_faces());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Cgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
