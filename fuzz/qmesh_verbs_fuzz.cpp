// Plays arbitrary lines "Verb:arguments" at a quad mesh (a cube with a second one under it in the scene;
// "Prepare:text" weighs it for the widget from a vertex of the text's length, "Delete" deletes the selection,
// "Merge:text" merges): no crash, no hang, and after every line tables whose indices and edges keep every
// invariant.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/qmesh_fuzz_lines.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "tests/support/program_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test_support::ModelWiring wiring;
  SceneItems& scene = wiring.items;
  auto made = std::make_unique<QMesh>();
  made->Tables() = qmesh_fuzz::Cube(1);
  QMesh& mesh = qmesh_fuzz::PlaceInScene(scene, std::move(made));
  qmesh_fuzz::PlayLines(mesh, scene, std::string_view(reinterpret_cast<const char*>(data), size), [&mesh] {
    if (!CheckInvariants(mesh.Tables())) __builtin_trap();
  });
  return 0;
}
