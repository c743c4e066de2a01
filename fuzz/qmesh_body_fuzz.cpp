// Reads arbitrary bytes as a quad-mesh body. A body that is refused leaves the mesh as it was; one that is
// taken names only elements that exist, survives every table operation and rebuild with finite geometry,
// and is written back to bytes that read again into the same tables.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_body.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "tests/support/program_fixture.h"

namespace {

std::vector<std::byte> Written(const QMesh& mesh) {
  MemoryFile file;
  mesh.Save(file);
  return file.bytes();
}

void CheckFinite(const QMesh& mesh) {
  for (const GeometryVertex& v : mesh.Surface().Geometry().Vertices())
    for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u2, v.v2})
      if (!std::isfinite(f)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Items read or rebuilt here ask the program-wide objects, as in the program.
  test_support::ModelWiring wiring;
  std::vector<std::byte> bytes(size);
  if (size) std::memcpy(bytes.data(), data, size);
  QMesh mesh;
  const std::vector<std::byte> before = Written(mesh);
  MemoryFile file(bytes);
  try {
    mesh.Load(file);
  } catch (const ArchiveError&) {
    if (Written(mesh) != before) __builtin_trap();
    return 0;
  }
  if (!CheckIndices(mesh.Tables())) __builtin_trap();
  const std::vector<std::byte> stored = Written(mesh);
  MemoryFile again(stored);
  Archive ar(again, Archive::Mode::Load);
  if (!(ReadQMeshBody(ar).tables == mesh.Tables())) __builtin_trap();

  mesh.Rebuild();
  CheckFinite(mesh);
  mesh.HandleCommand("SetSelectionChart", std::to_string(size % 3));
  QMeshTables& t = mesh.Tables();
  t.UpdateTopology();
  t.ReverseFaces();
  t.SortEdges();
  t.RemoveLooseVertices();
  t.AppendMesh(t);
  if (t.VertexCount() > 0) t.DeleteVertex(static_cast<int32_t>(size % static_cast<size_t>(t.VertexCount())));
  if (!CheckIndices(t)) __builtin_trap();
  mesh.Rebuild();
  CheckFinite(mesh);
  return 0;
}
