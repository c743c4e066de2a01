// Imports arbitrary OBJ text as a quad mesh, plays arbitrary quad-mesh lines at it, saves the scene as a
// document and opens it again. The text is the OBJ text, a line "=", then one line "Verb:arguments" a line
// (as the verb target plays them). After every line the mesh keeps every invariant (but the number of faces
// on an edge, which an OBJ may raise); the document reads back whole, the mesh with the same body and the
// same invariants.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/qmesh_fuzz_lines.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "platform/files/memory_file.h"
#include "scene/documents/document_io.h"
#include "tests/support/no_back_buffer.h"
#include "tests/support/program_fixture.h"

namespace {

bool Sound(const QMeshTables& t) { return CheckInvariants(t, FacesPerEdge::Any).ok(); }

std::vector<std::byte> Body(const QMesh& mesh) {
  MemoryFile file;
  mesh.Save(file);
  return file.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.starts_with("=\n") ? 0 : text.find("\n=\n");
  const std::string_view obj = text.substr(0, split);
  const std::string_view lines =
      split == std::string_view::npos ? std::string_view() : text.substr(text.find("=\n", split) + 2);

  test_support::ModelWiring wiring;
  auto made = std::make_unique<QMesh>();
  if (!made->BuildFromImported(obj)) return 0;
  if (!Sound(made->Tables())) __builtin_trap();
  SceneItems& scene = wiring.items;
  QMesh& mesh = qmesh_fuzz::PlaceInScene(scene, std::move(made));
  qmesh_fuzz::PlayLines(mesh, scene, lines, [&mesh] {
    if (!Sound(mesh.Tables())) __builtin_trap();
  });

  // Moving the whole mesh leaves its mapped coordinates to the next rebuild, which reading it back makes.
  mesh.Rebuild();
  MemoryFile saved;
  test_support::NoBackBuffer noBackBuffer;
  WriteDocument(scene, saved, noBackBuffer);
  saved.Seek(0);
  SceneItems reopened(wiring.brushes);
  const DocumentRead read = ReadDocument(reopened, saved);
  if (!read.chunked || read.Damaged() || reopened.GetObjectCount() != scene.GetObjectCount()) __builtin_trap();
  const auto* again = dynamic_cast<const QMesh*>(reopened.GetObject(0));
  if (!again || Body(*again) != Body(mesh) || !Sound(again->Tables())) __builtin_trap();
  return 0;
}
