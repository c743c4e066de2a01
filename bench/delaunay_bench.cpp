// Delaunay triangulation of 100k and 1M random points in the unit square: the mesher against CGAL's
// Delaunay_triangulation_2 (exact predicates, inexact constructions) on the same points in the same run,
// when CGAL is installed.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "modelling/delaunay/delaunay_mesher.h"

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

#ifdef KELPA_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

void BM_Cgal(benchmark::State& state) {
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
