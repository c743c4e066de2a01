// Builds a quad mesh from arbitrary OBJ text: refused text leaves the mesh as it was; taken text gives
// tables whose every index names an existing element, finite geometry, and a body that reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/qmesh_body.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "platform/chunks/archive.h"
#include "platform/files/memory_file.h"
#include "tests/support/program_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Items read or rebuilt here ask the program-wide objects, as in the program.
  test_support::ModelWiring wiring;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  QMesh mesh;
  mesh.Tables().AddVertex(Vec3{1, 2, 3});
  const QMeshTables before = mesh.Tables();
  if (!mesh.BuildFromImported(text)) {
    if (!(mesh.Tables() == before)) __builtin_trap();
    return 0;
  }
  if (!CheckIndices(mesh.Tables()) || mesh.Tables().FaceCount() == 0) __builtin_trap();
  for (const GeometryVertex& v : mesh.Surface().Geometry().Vertices())
    if (!std::isfinite(v.position.x + v.position.y + v.position.z + v.normal.x + v.normal.y + v.normal.z))
      __builtin_trap();
  MemoryFile file;
  mesh.Save(file);
  file.Seek(0);
  Archive ar(file, Archive::Mode::Load);
  const QMeshBody body = ReadQMeshBody(ar);
  MemoryFile again;
  Archive out(again, Archive::Mode::Store);
  WriteQMeshBody(out, body.flags, body.tables);
  out.Close();
  if (again.bytes() != file.bytes()) __builtin_trap();
  return 0;
}
