// Quad-mesh subdivision of a torus of 10,000 quads to levels 1, 2 and 3, each level a step of the whole
// tables (positions, edges, corners and smoothing), against OpenSubdiv's uniform Catmull-Clark refinement
// of the same torus (topology and positions) in the same run when it is installed.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/qmesh_bench_meshes.h"
#include "modelling/qmesh/qmesh_subdivision.h"

#ifdef KELPA_HAVE_OPENSUBDIV
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#endif

namespace {

// The torus is built on the first call and kept in a function-local static, so both benchmarks in
// this file read the same 100 x 100 torus of 10,000 quads. Building it is never timed.
const QMeshTables& Torus10k() {
  static const QMeshTables torus = bench_meshes::Torus(100, 100);
  return torus;
}

// The argument is the number of levels, from 1 to 3 as registered below. The "faces" counter holds
// the face count from the last iteration only. Every iteration gives the same count because each
// one starts again from the base torus.
void BM_SubdivideTorus10k(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  int32_t faces = 0;
  for (auto _ : state) {
    // The copy is made inside the timed loop, so every iteration subdivides the untouched base
    // torus, and the time includes copying its tables.
    QMeshTables t = Torus10k();
    for (int level = 0; level < levels; ++level) SubdivideTables(t);
    faces = t.FaceCount();
    // Passing the vertex data to DoNotOptimize stops the compiler from discarding the subdivision
    // work as unused.
    benchmark::DoNotOptimize(t.Vertices().data());
  }
  state.counters["faces"] = faces;
}
BENCHMARK(BM_SubdivideTorus10k)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_OPENSUBDIV
namespace osd = OpenSubdiv::OPENSUBDIV_VERSION;

// A position the primvar refiner can mix.
struct Point {
  float x = 0, y = 0, z = 0;
  // Clear and AddWithWeight are the members the primvar refiner calls to build each refined vertex
  // as a weighted sum of coarser ones. The default argument lets Clear be called with no argument.
  void Clear(void* = nullptr) { x = y = z = 0; }
  void AddWithWeight(const Point& p, float w) {
    x += w * p.x;
    y += w * p.y;
    z += w * p.z;
  }
};

// The topology arrays and base positions are built once, before timing starts. The refiner itself
// is created, refined and deleted in every iteration, so the timed work covers both topology and
// position refinement.
void BM_OpenSubdivTorus10k(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const QMeshTables& torus = Torus10k();
  // Every face of this torus is a quad. `corners` therefore takes exactly four vertex indices per
  // face, in face order, to match these counts.
  std::vector<int> sides(torus.Faces().size(), 4);
  std::vector<osd::Far::Index> corners;
  for (const QMeshFace& f : torus.Faces()) corners.insert(corners.end(), std::begin(f.vertex), std::end(f.vertex));
  std::vector<Point> base;
  for (const QMeshVertex& v : torus.Vertices()) base.push_back({v.position.x, v.position.y, v.position.z});
  osd::Far::TopologyDescriptor descriptor;
  descriptor.numVertices = torus.VertexCount();
  descriptor.numFaces = torus.FaceCount();
  descriptor.numVertsPerFace = sides.data();
  descriptor.vertIndicesPerFace = corners.data();
  using Factory = osd::Far::TopologyRefinerFactory<osd::Far::TopologyDescriptor>;
  osd::Sdc::Options options;
  options.SetVtxBoundaryInterpolation(osd::Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
  int faces = 0;
  for (auto _ : state) {
    osd::Far::TopologyRefiner* refiner =
        Factory::Create(descriptor, Factory::Options(osd::Sdc::SCHEME_CATMARK, options));
    refiner->RefineUniform(osd::Far::TopologyRefiner::UniformOptions(levels));
    // One buffer holds every level back to back, and only level 0 is copied from the base. Level 0
    // has 10,000 vertices, so level 1's vertices start at index 10,000, and each later level
    // follows the one before it.
    std::vector<Point> points(static_cast<size_t>(refiner->GetNumVerticesTotal()));
    std::copy(base.begin(), base.end(), points.begin());
    const osd::Far::PrimvarRefiner primvars(*refiner);
    Point* source = points.data();
    for (int level = 1; level <= levels; ++level) {
      // The destination starts just past the source level's vertices. Each interpolated level then
      // becomes the source for the next level.
      Point* destination = source + refiner->GetLevel(level - 1).GetNumVertices();
      primvars.Interpolate(level, source, destination);
      source = destination;
    }
    // This counts the faces of the finest level only. The coarser levels are not included.
    faces = refiner->GetLevel(levels).GetNumFaces();
    benchmark::DoNotOptimize(points.data());
    // The factory returns a refiner the caller owns. It is deleted inside the timed loop, so
    // freeing it is part of the measured time.
    delete refiner;
  }
  state.counters["faces"] = faces;
}
BENCHMARK(BM_OpenSubdivTorus10k)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
