// Quad meshes: converting a lathe of resolution 256, building from OBJ text and rebuilding a torus of
// 98,000 quads, each against merely writing the same number of vertices into a geometry buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "modelling/qmesh/mesh_conversion.h"
#include "modelling/surface_items.h"

namespace {

constexpr float kPi = 3.1415927f;

// A vase-like profile of `count` points from (0.2, 0) up to (0.3, 3).
Curve Profile(int count) {
  Curve c;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    c.AddPoint({0.2f + 0.6f * std::sin(t * kPi) + 0.1f * t, 3 * t, 0});
  }
  return c;
}

std::unique_ptr<LatheItem> Lathe256() {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(256);
  EditCurve::SetStrokeSmoothing(false);
  lathe->AddCurve(EditCurve(Profile(1000), {0, 0, 1}));
  return lathe;
}

// A torus of `around` x `along` quads, one corner per vertex.
QMeshTables Torus(int around, int along) {
  QMeshTables t;
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(along);
      const float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(around);
      const float r = 1 + 0.3f * std::cos(b);
      t.AddVertex(Vec3{r * std::cos(a), 0.3f * std::sin(b), r * std::sin(a)});
    }
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j) {
      const int i1 = (i + 1) % along, j1 = (j + 1) % around;
      t.AddFace({{i * around + j, i * around + j1, i1 * around + j1, i1 * around + j}, {}, 0});
    }
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

// The floor: the same number of vertices written into a geometry buffer, nothing computed.
void WriteVertices(GeometryBuffer& buffer, int count) {
  buffer.Allocate(count, 0);
  GeometryVertex v;
  for (int i = 0; i < count; ++i) {
    v.position.x = static_cast<float>(i);
    buffer.AddVertex(v);
  }
}

void BM_ConvertLathe256(benchmark::State& state) {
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
  QMesh mesh;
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
  const std::string text = TorusObj(392, 250);
  for (auto _ : state) {
    QMesh mesh;
    const Status built = mesh.BuildFromImported(text);
    benchmark::DoNotOptimize(built.ok());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ImportTorus98kQuads)->Unit(benchmark::kMillisecond);

}  // namespace
