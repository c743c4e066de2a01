// Reads arbitrary bytes as a stored mesh-points body and saves it again, then on a sphere and on a folded
// one triangulates and relaxes what was read and adds some of the points again one at a time: no crash, no
// unbounded allocation, no face naming a missing point, a body read whole saves back to the same bytes, and
// the points added one at a time mesh (both halves of a folded surface) as the same points all at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "modelling/meshpoints/mesh_points.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/files/memory_file.h"
#include "platform/math/run_time_rand.h"
#include "tests/support/mesh_point_helpers.h"
#include "tests/support/program_fixture.h"

namespace {

// Points added one at a time, each followed by a triangulation.
constexpr size_t kAddedAgain = 12;

const SurfaceObject& SphereSurface(bool folded) {
  static const std::unique_ptr<LatheItem> plain = SphereLathe(), foldedOne = SphereLathe(true);
  return (folded ? foldedOne : plain)->Surface();
}

// Faces name vertices of their own half; the first set's vertices are the points, and on a folded surface
// the mirrored half has as many vertices and faces (none otherwise).
void CheckFaces(const MeshPoints& mesh, bool folded) {
  const GeometryBuffer &first = mesh.Geometry(), &mirror = mesh.MirroredGeometry();
  const auto vertices = static_cast<size_t>(first.GetVertexCount());
  if (vertices != 0 && vertices != mesh.Points().size()) __builtin_trap();
  if (mirror.GetVertexCount() != (folded ? first.GetVertexCount() : 0) ||
      mirror.GetTriangleCount() != (folded ? first.GetTriangleCount() : 0))
    __builtin_trap();
  for (const GeometryBuffer* half : {&first, &mirror})
    for (const GeometryTriangle& t : half->Triangles())
      for (int32_t i : t.index)
        if (i < 0 || i >= half->GetVertexCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Items read or rebuilt here ask the program-wide objects, as in the program.
  test_support::ModelWiring wiring;
  // A chunk header around the bytes, so the body is bounded as in a document.
  std::vector<std::byte> chunk(16 + size);
  const uint32_t header[4] = {MeshPoints::kClassId, 1, static_cast<uint32_t>(chunk.size()),
                              static_cast<uint32_t>(chunk.size())};
  std::memcpy(chunk.data(), header, sizeof header);
  if (size) std::memcpy(chunk.data() + 16, data, size);
  MeshPoints mesh;
  MemoryFile file(chunk);
  ChunkReadLog log;
  StreamItem::ReadChunk(mesh, file, log);
  for (const MeshPoint& p : mesh.Points())
    if (!(p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1)) __builtin_trap();

  MemoryFile saved;
  StreamItem::WriteChunk(mesh, saved);
  // A body of exactly its records, each already in the square, is written back as it was read.
  const size_t n = mesh.Points().size();
  if (!log.Damaged() && size == 8 + 12 * n && std::memcmp(data + 4, "\0\0\0\0", 4) == 0) {
    bool asRead = true;
    for (size_t i = 0; i < n; ++i)
      asRead = asRead && std::memcmp(&mesh.Points()[i].u, data + 8 + 12 * i, 4) == 0 &&
               std::memcmp(&mesh.Points()[i].v, data + 12 + 12 * i, 4) == 0;
    if (asRead && saved.bytes() != chunk) __builtin_trap();
  }

  for (const bool folded : {false, true}) {
    const SurfaceObject& surface = SphereSurface(folded);
    MeshPoints meshed(mesh.Points());
    platform::SeedRand(1);
    meshed.Triangulate(surface);
    CheckFaces(meshed, folded);
    for (int step = 0; step < 3; ++step) {
      meshed.Relax();
      CheckFaces(meshed, folded);
    }

    // The first points again, reflected across the square's diagonal, added one at a time.
    const size_t relaxed = meshed.Points().size();
    for (size_t i = 0; i < std::min(relaxed, kAddedAgain); ++i) {
      meshed.AddMeshPoint(meshed.Points()[i].v, meshed.Points()[i].u);
      meshed.Triangulate(surface);
      CheckFaces(meshed, folded);
    }
    MeshPoints atOnce(meshed.Points());
    atOnce.Triangulate(surface);
    if (SortedFaces(meshed) != SortedFaces(atOnce) || ExportedVertexBits(meshed) != ExportedVertexBits(atOnce))
      __builtin_trap();
  }
  return 0;
}
