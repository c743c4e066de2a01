// Importing an OBJ of a million triangles (a torus written here once, with texture coordinates): our edit-
// mesh reader and the quad-mesh builder the menu uses, beside tinyobjloader and the Open Asset Import
// Library on the same text in memory when they are installed.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "bench/program_wiring.h"
#include "modelling/exchange/obj_import.h"
#include "modelling/qmesh/qmesh.h"

#ifdef KELPA_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif
#ifdef KELPA_HAVE_ASSIMP
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace {

// 1,000 vertices around by 500 along gives 500,000 vertices and 2 * 1,000 * 500 = 1,000,000
// triangles.
constexpr int kAround = 1000, kAlong = 500;  // 2 * 1000 * 500 triangles

// Without a precision argument, std::to_chars writes the shortest text that reads back as the same
// float, which easily fits 32 characters; a space goes first as the field separator.
void AppendFloat(std::string& out, float value) {
  char buffer[32];
  out.push_back(' ');
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The text is built by a lambda the first time this is called and kept in a function-local static,
// so every later call, in any benchmark, returns the same string without rebuilding it.
const std::string& TorusObj() {
  static const std::string text = [] {
    std::string out = "# torus\no Torus\n";
    // Vertices are written with j outer and i inner, so vertex (i, j) gets the 1-based index j *
    // kAround + i + 1, which is what `corner` computes.
    for (int j = 0; j < kAlong; ++j)
      for (int i = 0; i < kAround; ++i) {
        // a runs around the main axis and b around the tube; the torus has radius 2 to the tube's
        // centre, tube radius 0.5, and y as height.
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kAround;
        const float b = 2 * 3.14159265f * static_cast<float>(j) / kAlong;
        out += 'v';
        AppendFloat(out, (2 + 0.5f * std::cos(b)) * std::cos(a));
        AppendFloat(out, 0.5f * std::sin(b));
        AppendFloat(out, (2 + 0.5f * std::cos(b)) * std::sin(a));
        // One texture coordinate follows each vertex, so the vt index of a vertex equals its v
        // index and faces can use the same number for both.
        out += "\nvt";
        AppendFloat(out, static_cast<float>(i) / kAround);
        AppendFloat(out, static_cast<float>(j) / kAlong);
        out += '\n';
      }
    // The modulo wraps the last column and row onto the first, closing the torus: i = 1000, j =
    // 499 gives 499 * 1000 + 0 + 1 = 499,001; the corner is written as " k/k".
    const auto corner = [&](int i, int j) {
      const std::string k = std::to_string((j % kAlong) * kAround + (i % kAround) + 1);
      std::string item = " ";
      item.append(k).append("/").append(k);
      return item;
    };
    for (int j = 0; j < kAlong; ++j)
      for (int i = 0; i < kAround; ++i) {
        // Each grid cell is split along its diagonal from (i, j) to (i + 1, j + 1) into two
        // triangles that wind the same way.
        for (const auto& [a, b, c] : {std::array{std::pair{i, j}, std::pair{i + 1, j}, std::pair{i + 1, j + 1}},
                                      std::array{std::pair{i, j}, std::pair{i + 1, j + 1}, std::pair{i, j + 1}}}) {
          out += 'f';
          out += corner(a.first, a.second);
          out += corner(b.first, b.second);
          out += corner(c.first, c.second);
          out += '\n';
        }
      }
    return out;
  }();
  return text;
}

// Bytes processed counts the whole OBJ text per iteration; the triangle counter holds whatever the
// last iteration found.
void Finish(benchmark::State& state, int64_t triangles) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TorusObj().size()));
  state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_ObjImport_EditMeshReader(benchmark::State& state) {
  ProgramWiring();
  const std::string& text = TorusObj();  // written before the clock starts
  int64_t triangles = 0;
  for (auto _ : state) {
    // A fresh buffer each iteration, so every import starts empty.
    GeometryBuffer buffer;
    const Result<ObjImportReport> report = ImportObj(buffer, text);
    triangles = buffer.GetTriangleCount();
    benchmark::DoNotOptimize(report.ok());
  }
  Finish(state, triangles);
}
BENCHMARK(BM_ObjImport_EditMeshReader)->Unit(benchmark::kMillisecond);

void BM_ObjImport_QuadMeshBuilder(benchmark::State& state) {
  ProgramWiring();
  const std::string& text = TorusObj();  // written before the clock starts
  int64_t triangles = 0;
  for (auto _ : state) {
    QMesh mesh;
    const Result<int> built = mesh.BuildFromImported(text);
    // The counter takes the quad-mesh tables' face count after building.
    triangles = mesh.Tables().FaceCount();
    benchmark::DoNotOptimize(built.ok());
  }
  Finish(state, triangles);
}
BENCHMARK(BM_ObjImport_QuadMeshBuilder)->Unit(benchmark::kMillisecond);

#ifdef KELPA_HAVE_TINYOBJLOADER
void BM_ObjImport_TinyObjLoader(benchmark::State& state) {
  ProgramWiring();
  const std::string& text = TorusObj();  // written before the clock starts
  int64_t triangles = 0;
  for (auto _ : state) {
    // The stream is made anew each iteration because reading consumes it.
    std::istringstream in(text);
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings, errors;
    const bool read = tinyobj::LoadObj(&attributes, &shapes, &materials, &warnings, &errors, &in);
    // Only the first shape is counted; num_face_vertices has one entry per face, and the text
    // names a single object.
    triangles = shapes.empty() ? 0 : static_cast<int64_t>(shapes[0].mesh.num_face_vertices.size());
    benchmark::DoNotOptimize(read);
  }
  Finish(state, triangles);
}
BENCHMARK(BM_ObjImport_TinyObjLoader)->Unit(benchmark::kMillisecond);
#endif

#ifdef KELPA_HAVE_ASSIMP
void BM_ObjImport_Assimp(benchmark::State& state) {
  ProgramWiring();
  const std::string& text = TorusObj();  // written before the clock starts
  int64_t triangles = 0;
  for (auto _ : state) {
    // The importer owns the scene it returns, which is freed when the importer leaves scope at the
    // end of the iteration.
    Assimp::Importer importer;
    // Flags 0 asks for no post-processing; the "obj" hint picks the format, as there is no file
    // name to go by.
    const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), 0, "obj");
    // A null scene or one without meshes counts as zero.
    triangles = scene && scene->mNumMeshes ? scene->mMeshes[0]->mNumFaces : 0;
    benchmark::DoNotOptimize(scene);
  }
  Finish(state, triangles);
}
BENCHMARK(BM_ObjImport_Assimp)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
