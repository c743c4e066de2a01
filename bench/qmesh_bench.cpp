// Quad meshes: converting a lathe of resolution 256, building from OBJ text and rebuilding a torus of
// 98,000 quads, each against merely writing the same number of vertices into a geometry buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/program_wiring.h"
#include "bench/qmesh_bench_meshes.h"
#include "modelling/qmesh/mesh_conversion.h"
#include "modelling/surface_items/surface_items.h"

namespace {

using bench_meshes::kPi;
using bench_meshes::Torus;

// A vase-like profile of `count` points from (0.2, 0) up to (0.3, 3).
Curve Profile(int count) {
  Curve c;
  for (int i = 0; i < count; ++i) {
    // t runs from 0 to 1 inclusive, so count must be at least 2; with count 1000, i = 999 gives t
    // = 1 and the point (0.3, 3, 0), since sin(pi) is near 0.
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    c.AddPoint({0.2f + 0.6f * std::sin(t * kPi) + 0.1f * t, 3 * t, 0});
  }
  return c;
}

std::unique_ptr<LatheItem> Lathe256() {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(256);
  // Stroke smoothing is a global setting, turned off before the curve is added and left off
  // afterwards.
  EditCurve::SetStrokeSmoothing(false);
  lathe->AddCurve(EditCurve(Profile(1000), {0, 0, 1}));
  return lathe;
}

// The floor: the same number of vertices written into a geometry buffer, nothing computed.
void WriteVertices(GeometryBuffer& buffer, int count) {
  // Storage for `count` vertices is set up before adding, and only x changes, so each vertex
  // written differs from the last.
  buffer.Allocate(count, 0);
  GeometryVertex v;
  for (int i = 0; i < count; ++i) {
    v.position.x = static_cast<float>(i);
    buffer.AddVertex(v);
  }
}

void BM_ConvertLathe256(benchmark::State& state) {
  ProgramWiring();
  // The lathe is built once outside the loop; only the conversion is timed, and the vertex counter
  // comes from the last converted mesh.
  auto lathe = Lathe256();
  int vertices = 0;
  for (auto _ : state) {
    std::unique_ptr<QMesh> mesh = ConvertToMesh(*lathe);
    vertices = mesh->Tables().VertexCount();
    benchmark::DoNotOptimize(mesh->GetTriangleCount());
  }
  state.counters["vertices"] = vertices;
  state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_ConvertLathe256)->Unit(benchmark::kMillisecond);

void BM_WriteVerticesOfLathe256(benchmark::State& state) {
  ProgramWiring();
  // The lathe exists only to learn its vertex count and is destroyed at the end of this statement.
  const int count = Lathe256()->GetVertexCount();
  GeometryBuffer buffer;
  for (auto _ : state) {
    WriteVertices(buffer, count);
    benchmark::DoNotOptimize(buffer.GetVertexCount());
  }
  state.counters["vertices"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteVerticesOfLathe256)->Unit(benchmark::kMillisecond);

void BM_RebuildTorus98kQuads(benchmark::State& state) {
  ProgramWiring();
  QMesh mesh;
  // The tables are replaced by a 392 x 250 torus (98,000 quads) and built once before timing, so
  // every timed Rebuild starts from an already built mesh.
  mesh.Tables() = Torus(392, 250);
  mesh.Rebuild();
  for (auto _ : state) {
    mesh.Rebuild();
    benchmark::DoNotOptimize(mesh.GetTriangleCount());
  }
  state.counters["quads"] = mesh.Tables().FaceCount();
  state.counters["vertices"] = mesh.Surface().Geometry().GetVertexCount();
  state.SetItemsProcessed(state.iterations() * mesh.Tables().FaceCount());
}
BENCHMARK(BM_RebuildTorus98kQuads)->Unit(benchmark::kMillisecond);

void BM_WriteVerticesOfTorus98k(benchmark::State& state) {
  ProgramWiring();
  // 392 * 250 = 98,000, the torus grid's size.
  const int count = 392 * 250;
  GeometryBuffer buffer;
  for (auto _ : state) {
    WriteVertices(buffer, count);
    benchmark::DoNotOptimize(buffer.GetVertexCount());
  }
  state.counters["vertices"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteVerticesOfTorus98k)->Unit(benchmark::kMillisecond);

// OBJ text of the same torus, written once.
std::string TorusObj(int around, int along) {
  // Vertices are written with std::to_string, six decimal places each, and each quad with its four
  // indices plus 1, since OBJ indices start at 1 while the tables' start at 0.
  const QMeshTables t = Torus(around, along);
  std::string text;
  for (const QMeshVertex& v : t.Vertices())
    text += "v " + std::to_string(v.position.x) + " " + std::to_string(v.position.y) + " " +
            std::to_string(v.position.z) + "\n";
  for (const QMeshFace& f : t.Faces())
    text += "f " + std::to_string(f.vertex[0] + 1) + " " + std::to_string(f.vertex[1] + 1) + " " +
            std::to_string(f.vertex[2] + 1) + " " + std::to_string(f.vertex[3] + 1) + "\n";
  return text;
}

void BM_ImportTorus98kQuads(benchmark::State& state) {
  ProgramWiring();
  // The text is written once, before timing; each iteration builds a fresh mesh from it.
  const std::string text = TorusObj(392, 250);
  for (auto _ : state) {
    QMesh mesh;
    const Result<int> built = mesh.BuildFromImported(text);
    benchmark::DoNotOptimize(built.ok());
  }
  // Bytes processed is the text length per iteration, so the rate reads as OBJ bytes parsed per
  // second.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ImportTorus98kQuads)->Unit(benchmark::kMillisecond);

}  // namespace
